/*
 * Checks which operands each instruction accepts and which error it raises otherwise. Each table
 * line is built and validated on one CPU without running a scan, and the resulting message is
 * compared with the translated key. A second test compares a few messages with literal texts,
 * because the first sends its expectation through translate and would not notice a changed
 * translation.
 */
#include <gtest/gtest.h>

#include "PlcTest.h"

namespace zok {
namespace {

// An instruction line and the key its validation must raise ("" when it is accepted).
struct Case {
    const char* line;
    // The untranslated message key, not the text the user sees.
    const char* key;
};

// Where a line breaks several rules, the key fixes which check comes first. MOVW VB0 5 has a bad
// input and a bad output, and reports the output. LDI VB0 fails as not readable as a bit before
// its area is looked at, while LDI M0.0 passes that and fails on the area. An in-place operand
// must be readable as well as writable: AAW0 is fine as the target of MOVW but not of +I. Timer
// numbers are tested at the edges of their groups: T31 and T95 take TONR, T32 and T96 take TON.
const Case cases[] = {
    // operand count
    {"LD", "Operand expected"},
    {"U E0.0 E0.1", "no Operand expected"},
    {"BMB VB0 VB1", "3nd Operand expected"},
    {"MOVB VB0", "2nd Operand expected"},
    {"SWAP VW0", "2nd Operand expected"},
    {"OLD E0.0", "no Operand expected"},
    {"CRET", ""},
    {"NOP", "Operand expected"},
    {"NOP 5", ""},
    {"NOP VW0", "Can't read a byte on parameter"},
    // contacts
    {"LD VB0", "Can't read a bit on parameter"},
    {"LD T37", ""},
    {"LD Z1", ""},
    {"LDI M0.0", "Only E supported"},
    {"LDI VB0", "Can't read a bit on parameter"},
    {"ONI E0.0", ""},
    // coils, set and reset
    {"= T37", "Parametertype not possible"},
    {"= Z1", "Can't write a bit on parameter"},
    {"= 1", "Can't write a bit on parameter"},
    {"= A0.0", ""},
    {"=I E0.0", "Parametertype A only possible"},
    {"=I A0.0", ""},
    {"S M0.0 VW0", "Can't read a byte on parameter"},
    {"S T37 1", "Parametertype not possible"},
    {"S Z1 1", "Can't write a bit on parameter"},
    {"S M0.0 2", ""},
    {"R Z1 1", ""},
    {"R T37 1", ""},
    {"R VB0 1", "Can't write a bit on parameter"},
    {"R Z1 VW0", "Can't read a byte on parameter"},
    {"SI M0.0 1", "Parametertype A only possible"},
    {"RI A0.0 1", ""},
    // comparisons: both sides in the width, reals as double words
    {"LDW= VB0 VW0", "Can't read a word on parameter"},
    {"LDB= VB0 VW0", "Can't read a byte on parameter"},
    {"LDR= VD0 1.5", ""},
    {"LDR= VW0 1.5", "Can't read a dword on parameter"},
    {"OND>= 1.5 VD0", ""},
    // moves and arithmetic: the output is checked first
    {"MOVW VB0 5", "Can't write a word on parameter"},
    {"MOVW VB0 VW2", "Can't read a word on parameter"},
    {"MOVR 1.5 VD0", ""},
    {"MOVB AC0 VB0", ""},
    {"MOVW AEW0 AAW0", ""},
    {"+I AEW0 AAW0", "Can't read a word on parameter"},
    {"+I VW0 5", "Can't write a word on parameter"},
    {"*R VD0 1.0", "Can't write a dword on parameter"},
    {"*R VW0 VD0", "Can't read a dword on parameter"},
    {"MUL VW0 VW2", "Can't write a dword on parameter"},
    {"MUL VD0 VD4", "Can't read a word on parameter"},
    {"DIV 7 VD4", ""},
    {"INCB 5", "Can't write a byte on parameter"},
    {"INCW AAW0", "Can't read a word on parameter"},
    {"SLB VB0 VW0", "Can't read a byte on parameter"},
    {"SLW VB0 1", "Can't write a word on parameter"},
    {"SQRT VD0 5", "Can't write a dword on parameter"},
    {"TRUNC VW0 VD0", "Can't read a dword on parameter"},
    // block moves use the indexed access
    {"BMB VB0 AC0 3", "Can't write a byte on parameter"},
    {"BMB 5 VB0 1", "Can't read a byte on parameter"},
    {"BMB VB0 VB1 VW0", "Can't read a byte on parameter"},
    {"BMW AEW0 VW10 2", ""},
    {"FILL 7 VW10 3", ""},
    {"FILL 7 AC0 3", "Can't write a word on parameter"},
    {"FILL VB0 VW10 3", "Can't read a word on parameter"},
    {"SWAP VW0 VW2", ""},
    {"SWAP VW0 5", "Can't write a word on parameter"},
    {"SWAP VB0 VW0", "Can't read a word on parameter"},
    // program control
    {"JMP VB0", "Only number possible"},
    {"JMP E0.0", "Can't read a byte on parameter"},
    {"LBL 3", ""},
    {"LSCR M0.0", "Only S possible"},
    {"LSCR SB0", "Can't read a bit on parameter"},
    {"SCRT S0.1", ""},
    {"CALL VB0", "SBR expected"},
    {"CALL SBR9", ""},
    // timers and counters
    {"TON T37 100", ""},
    {"TON T32 1", ""},
    {"TON T96 1", ""},
    {"TON T5 10", "Timer only supports TONR"},
    {"TON T31 10", "Timer only supports TONR"},
    {"TON M0.0 10", "Timer expected"},
    {"TON T37 VB0", "Can't read a word on parameter"},
    {"TONR T32 1", "Timer only supports TON"},
    {"TONR T127 1", "Timer only supports TON"},
    {"TONR T5 1", ""},
    {"TONR T95 1", ""},
    {"ZV T1 5", "Counter expected"},
    {"ZV Z1 VB0", "Can't read a word on parameter"},
    {"ZVR Z1 VW0", ""},
};

// Validation looks at the instruction alone: CALL SBR9 passes with no such subroutine loaded,
// since the block is only searched for when the call runs.
TEST(OperandRules, EachRuleRejectsWithItsText) {
    CPU cpu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Only a CPUException becomes a message; an exception of another type escapes and fails
        // the whole test, not just this line.
        std::string error = test::errorOf([&] { test::instruction(cpu, c.line); });
        // Both sides are compared in the catalog's language, so the table need not change when a
        // translation does.
        EXPECT_EQ(error, *c.key ? translate(c.key) : "");
    }
}

TEST(OperandRules, MessagesAreTheCatalogTexts) {
    CPU cpu;
    auto error = [&](const char* line) {
        return test::errorOf([&] { test::instruction(cpu, line); });
    };
    // These literals must be changed together with the catalog.
    EXPECT_EQ(error("LD"), "Es wird ein Parameter erwartet");
    // A key without an entry comes back unchanged, so the user sees the key itself.
    EXPECT_EQ(error("BMB VB0 VB1"), "3nd Operand expected"); // no catalog entry
    // The umlaut also checks that the text arrives in the encoding of this source.
    EXPECT_EQ(error("TON T5 10"), "Der ausgewählte Zähler unterstützt nur die Funktion TONR");
}

} // namespace
} // namespace zok
