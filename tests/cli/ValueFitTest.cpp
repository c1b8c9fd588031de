#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"

namespace fs = std::filesystem;

namespace {

const fs::path scripts = fs::path(ZOK_FIXTURES) / "scripts";

struct FitCase {
    const char* script;
    const char* err; // empty: every line is taken; null: a bad line of another kind
};

// A value must fit the item's width as an unsigned or a signed number; at the edges of each
// width one step further is a bad line, for expect and poke alike.
TEST(ValueFit, EachWidthTakesItsUnsignedAndSignedRange) {
    const std::vector<FitCase> cases = {
        {"expect E0.0 0\npoke M0.0 1\nexpect M0.0 1", ""},
        {"expect E0.0 2", "line 1: '2' does not fit E0.0 (a bit takes 0..1)\n"},
        {"expect E0.0 -1", "line 1: '-1' does not fit E0.0 (a bit takes 0..1)\n"},
        {"poke M0.0 2", "line 1: '2' does not fit M0.0 (a bit takes 0..1)\n"},
        {"poke MB0 255\npoke MB0 -128\nexpect MB0 -128\nexpect MB0 128", ""},
        {"expect MB0 256", "line 1: '256' does not fit MB0 (a byte takes -128..255)\n"},
        {"poke MB0 -129", "line 1: '-129' does not fit MB0 (a byte takes -128..255)\n"},
        {"poke MB0 16#100", "line 1: '16#100' does not fit MB0 (a byte takes -128..255)\n"},
        {"poke MW0 65535\npoke MW0 -32768\nexpect MW0 32768", ""},
        {"expect MW0 65536", "line 1: '65536' does not fit MW0 (a word takes -32768..65535)\n"},
        {"poke MB0:W -32769",
         "line 1: MB0:W cannot be written as a word\n"}, // the width check comes first
        {"poke MD0 4294967295\npoke MD0 -2147483648\nexpect MD0 2147483648", ""},
        // beyond a double word, in every form and width, the item's range is named
        {"expect MD0 4294967296",
         "line 1: '4294967296' does not fit MD0 (a double word takes -2147483648..4294967295)\n"},
        {"wait MD0 = -2147483649 within 1",
         "line 1: '-2147483649' does not fit MD0 (a double word takes -2147483648..4294967295)\n"},
        {"poke MD0 16#100000000", "line 1: '16#100000000' does not fit MD0 (a double word takes "
                                  "-2147483648..4294967295)\n"},
        {"force MD0 99999999999999999999999",
         "line 1: '99999999999999999999999' does not fit MD0 (a double word takes "
         "-2147483648..4294967295)\n"},
        {"expect MB0 2#1000000000000000000000000000000000",
         "line 1: '2#1000000000000000000000000000000000' does not fit MB0 (a byte takes "
         "-128..255)\n"},
        // a real takes a number of any width as it is
        {"poke MD0:R 4294967296\nexpect MD0:R 4294967296", ""},
        // timers and counters hold a word
        {"poke T37 65535\nexpect T37 1:65535\npoke Z5 -1", ""},
        {"poke T37 65536", "line 1: '65536' does not fit T37 (a word takes -32768..65535)\n"},
        {"expect T37 0:70000", "line 1: '70000' does not fit T37 (a word takes -32768..65535)\n"},
        // a real is a number, not a width
        {"poke VD0:R 3000000000\nexpect VD0:R 3000000000", ""},
        // a real beyond what 32 bits hold is refused as an infinity is
        {"poke VD0:R 3.4e38\nforce VD4 -3.4E38\nexpect VD0:R 3.4e38", ""},
        {"poke VD0:R 1e39", "line 1: bad value '1e39': too large for a real "
                            "(-3.40282E+38..3.40282E+38)\n"},
        {"force VD0 -1e39", "line 1: bad value '-1e39': too large for a real "
                            "(-3.40282E+38..3.40282E+38)\n"},
        {"poke VD0:R 1.0e999", "line 1: bad value '1.0e999': too large for a real "
                               "(-3.40282E+38..3.40282E+38)\n"},
        {"poke VD0:R inf", "line 1: bad value 'inf': not a number\n"},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.script);
        const auto r = zok::test::runScript(scripts / "panel.awl", c.script);
        if (c.err == nullptr) {
            EXPECT_EQ(r.code, 2);
            continue;
        }
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, *c.err ? 2 : 0) << r.out;
    }
}

} // namespace
