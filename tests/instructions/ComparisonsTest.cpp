#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlcTest.h"

namespace zok {
namespace {

using Comparisons = test::PlcTest;

// VD0 holds a NaN, VW8 16#FFFF, VB10 200, VD12 -5 for every case.
struct Case {
    const char* line;
    int stack; // -1: a load form; else the value the combining form finds on the stack
    int expected;
};

const Case cases[] = {
    {"LDB>= VB10 100", -1, 1}, // bytes compare unsigned
    {"LDB= 16#FF -1", -1, 1},  // both are the byte 255
    {"LDW>= VW8 0", -1, 0},    // words compare signed: 16#FFFF is -1
    {"LDW<= 16#FFFF 0", -1, 1},
    {"LDD<= VD12 3", -1, 1},
    {"LDD>= 16#80000000 16#7FFFFFFF", -1, 0},
    {"LDW= 7 7", -1, 1},
    {"LDNW= 7 7", -1, 0},
    {"LDNW>= 6 7", -1, 1},
    {"LDNW>= 7 7", -1, 0},
    {"LDNB<= 2 1", -1, 1},
    {"LDR= 1.5 1.5", -1, 1},
    {"LDR>= 2.5 1.5", -1, 1},
    {"LDR<= 2.5 1.5", -1, 0},
    {"LDR>= VD0 1.5", -1, 0}, // NaN: every relation is false
    {"LDR<= 1.5 VD0", -1, 0},
    {"LDR= VD0 VD0", -1, 0},
    {"LDNR>= VD0 1.5", -1, 1},
    {"LDNR= VD0 VD0", -1, 1},
    {"LDR= 3 3.0", -1, 1}, // an integer constant reads as its number
    {"UW= 1 1", 1, 1},
    {"UW= 1 2", 1, 0},
    {"UW= 1 1", 0, 0},
    {"UNB= 1 2", 1, 1},
    {"UND>= 2 1", 1, 0},
    {"UNR>= VD0 0.0", 1, 1},
    {"OB= 1 2", 0, 0},
    {"OB= 2 2", 0, 1},
    {"OB= 1 2", 1, 1},
    {"OND<= 3 2", 0, 1},
    {"ONW= 2 2", 0, 0},
    {"ONR<= VD0 1.0", 0, 1},
};

TEST_F(Comparisons, ResultsOfEveryPrefixWidthAndRelation) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(" on ") + std::to_string(c.stack));
        std::string program = c.stack < 0 ? "NETWORK 1\n" : "NETWORK 1\nLD E0.0\n";
        load(program + c.line + "\n= A0.0\n");
        putReal("VD0", std::nanf(""));
        put("VW8", 0xFFFF);
        put("VB10", 200);
        put("VD12", -5);
        input(0, 0, c.stack > 0);
        scan();
        EXPECT_EQ(get("A0.0"), c.expected);
        EXPECT_EQ(cpu.stackPointer, 1);
    }
}

TEST_F(Comparisons, InactiveSegmentYieldsZero) {
    load("NETWORK 1\nLSCR S0.0\nNETWORK 2\nLDW= 1 1\n= A0.0\nLDNW= 1 2\n= A0.1\nNETWORK 3\nSCRE\n");
    scan();
    EXPECT_EQ(get("A0.0"), 0);
    EXPECT_EQ(get("A0.1"), 0);
}

} // namespace
} // namespace zok
