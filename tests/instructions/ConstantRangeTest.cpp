#include <gtest/gtest.h>

#include <string>

#include "PlcTest.h"

namespace zok {
namespace {

// An instruction line; the constant as the error shows it and the range it names, or
// nullptr when the line loads.
struct Case {
    const char* line;
    const char* shown;
    const char* allowed;
};

const char* const bit = "0 bis 1";
const char* const byte = "-128 bis 255";
const char* const word = "-32768 bis 65535";
const char* const count = "0 bis 255";

// One or more cases for every family that reads a constant narrower than 32 bits.
const Case cases[] = {
    // contacts read a bit
    {"LD 1", nullptr, nullptr},
    {"U 0", nullptr, nullptr},
    {"LD 2", "2", bit},
    {"ON -1", "-1", bit},
    // set and reset counts, also on timers and counters
    {"S M0.0 255", nullptr, nullptr},
    {"S M0.0 0", nullptr, nullptr},
    {"S M0.0 256", "256", count},
    {"S M0.0 -1", "-1", count},
    {"R A0.0 16#100", "16#100", count},
    {"R T37 257", "257", count}, // once the valid count 1
    {"R Z1 1", nullptr, nullptr},
    {"R Z1 513", "513", count},
    {"SI A0.0 300", "300", count},
    {"RI A0.0 255", nullptr, nullptr},
    {"NOP 255", nullptr, nullptr},
    {"NOP -128", nullptr, nullptr},
    {"NOP 256", "256", byte},
    // comparisons in their width; double words and reals take any constant
    {"LDB= VB0 255", nullptr, nullptr},
    {"LDB>= -128 VB0", nullptr, nullptr},
    {"LDB= VB0 256", "256", byte},
    {"UNB<= -129 VB0", "-129", byte},
    {"LDW= VW0 65535", nullptr, nullptr},
    {"OW>= VW0 -32768", nullptr, nullptr},
    {"UW= VW0 65536", "65536", word},
    {"ONW<= -32769 VW0", "-32769", word},
    {"LDD= VD0 4294967295", nullptr, nullptr},
    {"LDD= VD0 -2147483648", nullptr, nullptr},
    {"LDR= VD0 70000", nullptr, nullptr},
    // moves
    {"MOVB 255 VB0", nullptr, nullptr},
    {"MOVB -1 VB0", nullptr, nullptr},
    {"MOVB 256 VB0", "256", byte},
    {"MOVB -129 VB0", "-129", byte},
    {"MOVB 16#1FF VB0", "16#1FF", byte},
    {"MOVB +300 VB0", "300", byte},
    {"MOVW 65535 VW0", nullptr, nullptr},
    {"MOVW -32768 VW0", nullptr, nullptr},
    {"MOVW 65536 VW0", "65536", word},
    {"MOVW 70000 T37", "70000", word},
    {"MOVD 16#FFFFFFFF VD0", nullptr, nullptr},
    {"MOVR 70000 VD0", nullptr, nullptr},
    {"MOVR 1.0E30 VD0", nullptr, nullptr},
    // word arithmetic and logic; MUL and DIV read their input as a word
    {"+I 70000 VW0", "70000", word},
    {"-I -32768 VW0", nullptr, nullptr},
    {"+D 16#FFFFFFFF VD0", nullptr, nullptr},
    {"+R 70000 VD0", nullptr, nullptr},
    {"UNDB 256 VB0", "256", byte},
    {"ORB -128 VB0", nullptr, nullptr},
    {"XORW 16#FFFF VW0", nullptr, nullptr},
    {"XORW 16#10000 VW0", "16#10000", word},
    {"MUL 65535 VD0", nullptr, nullptr},
    {"MUL 65536 VD0", "65536", word},
    {"DIV -32769 VD0", "-32769", word},
    {"SWAP 70000 VW0", "70000", word},
    // shift and rotate counts
    {"SLB VB0 255", nullptr, nullptr},
    {"SLW VW0 256", "256", count},
    {"RRD VD0 -1", "-1", count},
    // block moves and fill: counts, and the fill value as a word
    {"BMB VB0 VB10 255", nullptr, nullptr},
    {"BMW VW0 VW10 256", "256", count},
    {"BMD VD0 VD10 -1", "-1", count},
    {"FILL -1 VW10 255", nullptr, nullptr},
    {"FILL 70000 VW10 3", "70000", word},
    {"FILL 7 VW10 256", "256", count},
    // labels
    {"JMP 0", nullptr, nullptr},
    {"JMP 255", nullptr, nullptr},
    {"JMP 256", "256", count},
    {"JMP 999999", "999999", count},
    {"JMP -1", "-1", count},
    {"LBL 256", "256", count},
    {"JMP 1.5", nullptr, "Can't read a byte on parameter"},
    {"CALL SBR0", nullptr, nullptr},
    // timer and counter presets
    {"TON T37 65535", nullptr, nullptr},
    {"TON T37 65536", "65536", word},
    {"TONR T5 -32768", nullptr, nullptr},
    {"ZV Z1 -32769", "-32769", word},
    {"ZVR Z1 32767", nullptr, nullptr},
};

TEST(ConstantRange, ConstantsThatDoNotFitTheirReadAreRefused) {
    CPU cpu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string expected;
        if (c.shown)
            expected = std::string("Die Konstante ") + c.shown +
                       " passt nicht in den Operanden (erlaubt: " + c.allowed + ")";
        else if (c.allowed)
            expected = translate(c.allowed);
        EXPECT_EQ(test::errorOf([&] { test::instruction(cpu, c.line); }), expected);
    }
}

} // namespace
} // namespace zok
