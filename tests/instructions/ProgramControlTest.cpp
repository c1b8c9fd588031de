#include <gtest/gtest.h>

#include <string>

#include "PlcTest.h"

namespace zok {
namespace {

using ProgramControl = test::PlcTest;

TEST_F(ProgramControl, ForwardJumpSkipsToTheLabel) {
    load("NETWORK 1\nLD E0.0\nJMP 3\nNETWORK 2\nLD SM0.0\n= A0.0\nNETWORK 3\nLBL 3\nNETWORK 4\nLD "
         "SM0.0\n= A0.1\n");
    input(0, 0, 1);
    scan();
    EXPECT_EQ(get("A0.0"), 0);
    EXPECT_EQ(get("A0.1"), 1);
    EXPECT_EQ(cpu.jumpLabel, CPU::noJump);
    input(0, 0, 0); // no jump with the stack top at 0
    scan();
    EXPECT_EQ(get("A0.0"), 1);
}

TEST_F(ProgramControl, BackwardJumpRunsTheNetworksAgain) {
    load("NETWORK 1\nLBL 4\nNETWORK 2\nLD SM0.0\nINCB VB0\nNETWORK 3\nLDNB>= VB0 3\nJMP 4\n");
    scan();
    EXPECT_EQ(get("VB0"), 3);
    scan();
    EXPECT_EQ(get("VB0"), 4);
}

TEST_F(ProgramControl, MissingLabelIsReportedAtTheEndOfTheBlock) {
    load("NETWORK 1\nLD SM0.0\nJMP 9\nNETWORK 2\nLBL 8\nNETWORK 3\nLD SM0.0\n= A0.0\n");
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("Label not found"));
    EXPECT_EQ(get("A0.0"), 0);
}

TEST_F(ProgramControl, CallRunsTheFirstSubroutineOfThatName) {
    load("NETWORK 1\nLD E0.0\nCALL SBR0\nNETWORK 2\nLD SM0.0\n= A0.2\n"
         "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\n= A0.0\nNETWORK 2\nLD SM0.0\nCRET\nNETWORK "
         "3\nLD SM0.0\n= A0.1\n"
         "END_SUBROUTINE_BLOCK\nSUBROUTINE_BLOCK SBR0:SBR1\nBEGIN\nNETWORK 1\nLD SM0.0\nS A1.0 "
         "1\nEND_SUBROUTINE_BLOCK\n");
    input(0, 0, 1);
    scan();
    EXPECT_EQ(get("A0.0"), 1); // a subroutine network starts with a 1 on the stack
    EXPECT_EQ(get("A0.1"), 0); // skipped by the return
    EXPECT_EQ(get("A1.0"), 0); // the second block of the same name is never run
    EXPECT_EQ(get("A0.2"), 1); // the caller goes on in its own mode
    EXPECT_EQ(cpu.blockMode, CPU::blockRunning);
    EXPECT_EQ(cpu.callDepth, 0);
}

TEST_F(ProgramControl, CallOfAMissingSubroutineFailsOnlyWhenEnabled) {
    // The block is named SUBX; what would stand after the colon is never compared.
    load("NETWORK 1\nLD E0.0\nCALL SBR0\nSUBROUTINE_BLOCK SUBX:SBR0\nBEGIN\nNETWORK 1\nLD SM0.0\n= "
         "A0.0\nEND_SUBROUTINE_BLOCK\n");
    input(0, 0, 0);
    EXPECT_EQ(test::errorOf([&] { scan(); }), "");
    input(0, 0, 1);
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("SBR not found"));
    EXPECT_EQ(get("A0.0"), 0);
}

TEST_F(ProgramControl, CallsNestUpToTheBound) {
    // Each level counts itself in VB0 and calls again while VB0 is below the limit.
    auto program = [](int levels) {
        return "NETWORK 1\nLD SM0.0\nCALL SBR0\n"
               "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\nINCB VB0\nNETWORK 2\nLDNB>= VB0 " +
               std::to_string(levels) + "\nCALL SBR0\nEND_SUBROUTINE_BLOCK\n";
    };
    load(program(CPU::maxCallDepth));
    EXPECT_EQ(test::errorOf([&] { scan(); }), "");
    EXPECT_EQ(get("VB0"), CPU::maxCallDepth);

    load(program(CPU::maxCallDepth + 1));
    put("VB0", 0);
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("Subroutine nesting too deep"));
    EXPECT_EQ(get("VB0"), CPU::maxCallDepth);
    EXPECT_EQ(cpu.callDepth, 0); // unwound on the way out

    load("NETWORK 1\nLD SM0.0\nCALL SBR0\nSUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\nCALL "
         "SBR0\nEND_SUBROUTINE_BLOCK\n"); // calls itself for ever
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("Subroutine nesting too deep"));
    EXPECT_EQ(cpu.callDepth, 0);
}

TEST_F(ProgramControl, CallInsideASegmentLeavesTheCallerOutsideIt) {
    load(
        "NETWORK 1\nLSCR S0.0\nNETWORK 2\nCALL SBR0\nNETWORK 3\nLD SM0.0\n= A0.0\nSUBROUTINE_BLOCK "
        "SBR0:SBR0\nBEGIN\nNETWORK 1\nLD SM0.0\n= A0.1\nEND_SUBROUTINE_BLOCK\n");
    put("S0.0", 1);
    scan();
    EXPECT_EQ(get("A0.1"), 1);
    EXPECT_EQ(cpu.scrState, CPU::noSegment);
    EXPECT_EQ(cpu.stackPointer, 1); // the last network started without a segment value
}

TEST_F(ProgramControl, SegmentsAndTransitions) {
    load("NETWORK 1\nLSCR S0.1\nNETWORK 2\nLD E0.0\nSCRT S0.2\nNETWORK 3\nSCRE\n"
         "NETWORK 4\nLSCR S0.2\nNETWORK 5\nLD SM0.0\n= A0.0\nNETWORK 6\nSCRE\n");
    put("S0.1", 1);
    input(0, 0, 0);
    scan();
    EXPECT_EQ(get("SB0"), 0x02);
    EXPECT_EQ(get("A0.0"), 0);
    input(0, 0, 1);
    scan(); // the transition takes effect for the later segment in the same scan
    EXPECT_EQ(get("SB0"), 0x04);
    EXPECT_EQ(get("A0.0"), 1);
    EXPECT_EQ(cpu.scrState, CPU::noSegment);
}

TEST_F(ProgramControl, TransitionWithoutAnOpenSegmentSetsOnlyItsTarget) {
    load("NETWORK 1\nLD SM0.0\nSCRT S1.0\n");
    put("SB0", 0xFF);
    ASSERT_EQ(cpu.scrBit, nullptr);
    scan();
    EXPECT_EQ(get("SB1"), 0x01);
    EXPECT_EQ(get("SB0"), 0xFF);

    // A segment bit of a replaced program is never touched.
    load("NETWORK 1\nLSCR S0.0\nNETWORK 2\nSCRE\n");
    put("S0.0", 1);
    scan();
    ASSERT_NE(cpu.scrBit, nullptr);
    test::loadAwl(cpu, "NETWORK 1\nLD SM0.0\nSCRT S1.1\n"); // no reset
    scan();
    EXPECT_EQ(get("S0.0"), 1);
    EXPECT_EQ(get("S1.1"), 1);
}

} // namespace
} // namespace zok
