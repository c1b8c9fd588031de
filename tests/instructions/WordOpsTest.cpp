/*
 * Runs move, arithmetic, logic, shift, rotate and conversion instructions and compares memory
 * before and after. Most tests walk a table: a row's line is loaded into a one-network program
 * behind a load of SM0.0, its operands are filled in, one scan runs and the target is read back.
 * Operands have to be filled in before the scan, since that is when the instruction reads them.
 * The last two tests cover a box that is not enabled and a block move that fails halfway.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "PlcTest.h"

namespace zok {
namespace {

// Fixture that lets table rows describe memory as text, as blank-separated name=value items. The
// operand's name decides how wide the access is.
class WordOps : public test::PlcTest {
protected:
    // "VW0=1 VD4=0x10": each operand written (or compared) in its own width.
    void assign(const std::string& items) {
        std::istringstream in(items);
        for (std::string item; in >> item;) {
            auto eq = item.find('=');
            // Base 0 lets stoll take decimal and 0x notation alike, and its 64-bit result holds
            // 0xFFFFFFFF without overflow.
            put(item.substr(0, eq).c_str(), std::stoll(item.substr(eq + 1), nullptr, 0));
        }
    }
    void expectValues(const std::string& items) {
        std::istringstream in(items);
        for (std::string item; in >> item;) {
            auto eq = item.find('=');
            std::string name = item.substr(0, eq);
            auto want = static_cast<std::uint32_t>(std::stoll(item.substr(eq + 1), nullptr, 0));
            // Both sides are compared as unsigned 32-bit patterns, so a long that reads back as -2
            // still matches 0xFFFFFFFE.
            EXPECT_EQ(static_cast<std::uint32_t>(get(name.c_str())), want) << name;
        }
    }
    // Runs the line once with the stack top at 1.
    void runEnabled(const std::string& line) {
        load("NETWORK 1\nLD SM0.0\n" + line + "\n");
        scan();
    }
};

struct IntCase {
    const char* before;
    const char* line;
    const char* after;
};

// The first operand is the source and the second is both input and target: -I with 7 and 5 gives 5
// - 7 = -2, or 0xFFFE. DIV of 100 by 7 gives 14 remainder 2, packed as 0x0002000E; it divides only
// the low word, and a zero divisor leaves the target as it was. RRD by 255 turns by 255 mod 32 =
// 31 to the right, which is one to the left, so 1 becomes 2.
const IntCase intCases[] = {
    // moves
    {"VB0=171", "MOVB VB0 VB1", "VB1=171"},
    {"VW0=0xBEEF", "MOVW VW0 VW2", "VW2=0xBEEF"},
    {"VD0=0x12345678", "MOVD VD0 VD4", "VD4=0x12345678"},
    {"VD0=0x7FC00001", "MOVR VD0 VD4", "VD4=0x7FC00001"}, // a NaN pattern moves unchanged
    {"", "MOVW 100 T37", "T37=100"},
    {"Z1=42", "MOVW Z1 VW0", "VW0=42"},
    {"AC0=0xAABBCCDD", "MOVB 16#34 AC0", "AC0=0xAABBCC34"},
    // block moves and fill
    {"VD0=0x01020304", "BMB VB0 VB1 3", "VD0=0x01010101"}, // the first element repeats
    {"VD0=0x01020304", "BMB VB0 VB1 0", "VD0=0x01020304"},
    {"VD0=0x01020304", "BMB VB1 VB0 3", "VD0=0x02030404"},
    {"VW0=0x1111 VW2=0x2222", "BMW VW0 VW10 2", "VW10=0x1111 VW12=0x2222 VW14=0"},
    {"VD0=0x7F000001", "BMD VD0 VD100 1", "VD100=0x7F000001 VD104=0"},
    {"VW16=9", "FILL 7 VW10 3", "VW10=7 VW12=7 VW14=7 VW16=9"},
    {"VW0=0x1234 VW2=0x5555", "SWAP VW0 VW2", "VW0=0x3412 VW2=0x5555"},
    // integer arithmetic wraps
    {"VW0=1 VW2=32767", "+I VW0 VW2", "VW2=0x8000"},
    {"VW0=7 VW2=5", "-I VW0 VW2", "VW2=0xFFFE"},
    {"VD0=1 VD4=0x7FFFFFFF", "+D VD0 VD4", "VD4=0x80000000"},
    {"VD0=1 VD4=0x80000000", "-D VD0 VD4", "VD4=0x7FFFFFFF"},
    {"VD4=0xFFFFFFFF", "+D VD4 VD4", "VD4=0xFFFFFFFE"},
    // MUL: 16 x 16 bits unsigned; DIV: remainder high, quotient low
    {"VW0=300 VD4=300", "MUL VW0 VD4", "VD4=90000"},
    {"VW0=65535 VD4=0xABCDFFFF", "MUL VW0 VD4", "VD4=0xFFFE0001"},
    {"VW0=7 VD4=100", "DIV VW0 VD4", "VD4=0x2000E"},
    {"VW0=3 VD4=0xFFFF0010", "DIV VW0 VD4", "VD4=0x10005"},
    {"VW0=0xFFFF VD4=0x1234FFFF", "DIV VW0 VD4", "VD4=1"},
    {"VW0=0 VD4=1234", "DIV VW0 VD4", "VD4=1234"},
    // increment, decrement, invert
    {"VB0=255", "INCB VB0", "VB0=0"},
    {"VW0=0xFFFF", "INCW VW0", "VW0=0"},
    {"VD0=0xFFFFFFFF", "INCD VD0", "VD0=0"},
    {"VB0=0", "DECB VB0", "VB0=255"},
    {"VW0=0", "DECW VW0", "VW0=65535"},
    {"VD0=0x80000000", "DECD VD0", "VD0=0x7FFFFFFF"},
    {"VB0=0x0F", "INVB VB0", "VB0=0xF0"},
    {"VW0=0x1234", "INVW VW0", "VW0=0xEDCB"},
    {"VD0=0", "INVD VD0", "VD0=0xFFFFFFFF"},
    // word logic
    {"VB0=0xF0 VB1=0x3C", "UNDB VB0 VB1", "VB0=0xF0 VB1=0x30"},
    {"VW0=0xF000 VW2=0x000F", "ORW VW0 VW2", "VW2=0xF00F"},
    {"VD0=0xFFFF0000 VD4=0x0FF00FF0", "XORD VD0 VD4", "VD4=0xF00F0FF0"},
    {"VB0=0x3C", "XORB 16#FF VB0", "VB0=0xC3"},
    // shifts: zeros come in, and a count of the width or more clears
    {"VB0=0x81", "SLB VB0 3", "VB0=0x08"},
    {"VB0=0x80", "SRB VB0 1", "VB0=0x40"},
    {"VB0=0xFF", "SLB VB0 8", "VB0=0"},
    {"VB0=0xFF", "SRB VB0 33", "VB0=0"},
    {"VB0=0xFF", "SLB VB0 255", "VB0=0"},
    {"VW0=0x8000", "SRW VW0 1", "VW0=0x4000"},
    {"VW0=0xFFFF", "SRW VW0 20", "VW0=0"},
    {"VW0=0xFFFF", "SLW VW0 16", "VW0=0"},
    {"VD0=1", "SLD VD0 31", "VD0=0x80000000"},
    {"VD0=0x80000000", "SRD VD0 31", "VD0=1"},
    {"VD0=0xFFFFFFFF", "SLD VD0 32", "VD0=0"},
    {"VD0=0xFFFFFFFF", "SRD VD0 200", "VD0=0"},
    {"VB0=0x81", "SLB VB0 0", "VB0=0x81"},
    // rotations turn by the count modulo the width
    {"VB0=0x81", "RLB VB0 9", "VB0=0x03"},
    {"VB0=0x81", "RLB VB0 8", "VB0=0x81"},
    {"VB0=0x01", "RRB VB0 1", "VB0=0x80"},
    {"VW0=0x8000", "RLW VW0 1", "VW0=1"},
    {"VW0=0x1234", "RRW VW0 16", "VW0=0x1234"},
    {"VW0=0x0001", "RRW VW0 1", "VW0=0x8000"},
    {"VD0=0x80000001", "RLD VD0 33", "VD0=3"},
    {"VD0=1", "RRD VD0 255", "VD0=2"},
    {"VD0=0x12345678", "RRD VD0 64", "VD0=0x12345678"},
};

TEST_F(WordOps, IntegerBoxes) {
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.line);
        // The trailing store copies the stack top to A0.0 after the box has run, which shows
        // whether the box left its enable there.
        load("NETWORK 1\nLD SM0.0\n" + std::string(c.line) + "\n= A0.0\n");
        assign(c.before);
        scan();
        expectValues(c.after);
        EXPECT_EQ(get("A0.0"), 1); // the enable stays on the stack
        // One load was executed, so a depth of 1 means the box neither pushed nor popped.
        EXPECT_EQ(cpu.stackPointer, 1);
    }
}

struct RealCase {
    const char* line;
    float in;     // VD0
    float inout;  // VD4 before
    float result; // VD4 after
};

// Serves only as an input. NaN is unequal to itself, so as an expected result it would fail the
// comparison even when correct.
const float nan = std::nanf("");

// The second operand is the left-hand side: -R gives 2.25 - 1.5 = 0.75 and /R gives 7 / 2 = 3.5. A
// divisor of either zero, a negative root and a NaN root leave VD4 at its old value.
const RealCase realCases[] = {
    {"+R VD0 VD4", 1.5f, 2.25f, 3.75f},  {"-R VD0 VD4", 1.5f, 2.25f, 0.75f},
    {"*R VD0 VD4", 2.0f, 3.5f, 7.0f},    {"/R VD0 VD4", 2.0f, 7.0f, 3.5f},
    {"/R VD0 VD4", 0.0f, 7.0f, 7.0f},    {"/R VD0 VD4", -0.0f, 7.0f, 7.0f},
    {"SQRT VD0 VD4", 16.0f, 1.0f, 4.0f}, {"SQRT VD0 VD4", -4.0f, 1.0f, 1.0f},
    {"SQRT VD0 VD4", nan, 1.0f, 1.0f},
};

TEST_F(WordOps, RealBoxes) {
    for (const RealCase& c : realCases) {
        // Several rows share the same line, so the input is added to tell them apart in a failure.
        SCOPED_TRACE(c.line + std::string(" ") + std::to_string(c.in));
        load("NETWORK 1\nLD SM0.0\n" + std::string(c.line) + "\n");
        putReal("VD0", c.in);
        putReal("VD4", c.inout);
        scan();
        EXPECT_EQ(real("VD4"), c.result);
    }
    runEnabled("+R 1.5 VD8"); // a real constant
    EXPECT_EQ(real("VD8"), 1.5f);
}

TEST_F(WordOps, Conversions) {
    // Fractions are cut towards zero. 2147483520 is the largest float below 2^31; from 2^31
    // upwards, below -2^31, and for NaN or infinity the result is INT32_MIN. C++ leaves such a
    // cast undefined, so the range has to be tested before converting.
    struct Case {
        float in;
        std::int32_t out;
    } truncs[] = {
        {2.7f, 2},
        {-2.7f, -2},
        {2147483520.0f, 2147483520},
        {-2147483648.0f, INT32_MIN},
        {2147483648.0f, INT32_MIN},
        {-3e9f, INT32_MIN},
        {nan, INT32_MIN},
        {INFINITY, INT32_MIN},
        {-INFINITY, INT32_MIN},
    };
    load("NETWORK 1\nLD SM0.0\nTRUNC VD0 VD4\n");
    for (const Case& c : truncs) {
        putReal("VD0", c.in);
        scan();
        EXPECT_EQ(get("VD4"), c.out) << c.in;
    }
    load("NETWORK 1\nLD SM0.0\nDTR VD0 VD4\n");
    // 16777217 is 2^24 + 1, which a float cannot hold; the result is the rounded 16777216.
    for (std::int32_t v : {-3, 0, 16777217, INT32_MIN}) {
        put("VD0", v);
        scan();
        EXPECT_EQ(real("VD4"), static_cast<float>(v)) << v;
    }
}

TEST_F(WordOps, DisabledBoxDoesNothingAndReadsNothing) {
    // VB5000 and VW5000 lie beyond the V area, which ends at byte 4095. Reading them would raise
    // an error, so a scan without one shows that disabled boxes do not touch their operands.
    load("NETWORK 1\nLD E0.0\nMOVW VW0 VW2\nINCB VB4\nBMB VB5000 VB0 3\n+I VW5000 VW0\n"
         "SLB VB5000 1\n= A0.0\n");
    put("VW0", 7);
    put("VW2", 3);
    input(0, 0, 0);
    EXPECT_EQ(test::errorOf([&] { scan(); }), "");
    expectValues("VW2=3 VB4=0");
    EXPECT_EQ(get("A0.0"), 0);
}

TEST_F(WordOps, BlockMoveKeepsWhatItCopiedBeforeRunningOutOfTheArea) {
    // Bytes 4094 and 4095 exist and the third does not. The move goes byte by byte, so VB0 and VB1
    // are already written when the error is raised.
    load("NETWORK 1\nLD SM0.0\nBMB VB4094 VB0 3\n");
    put("VW4094", 0x0102);
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("Out of field read"));
    expectValues("VB0=1 VB1=2 VB2=0");
}

} // namespace
} // namespace zok
