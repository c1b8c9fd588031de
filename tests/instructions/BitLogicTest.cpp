/*
 * Checks bit instructions by running short programs and comparing outputs, memory, errors, device
 * writes and stack depth with values worked out beforehand. A test loads its program, sets inputs
 * or memory, scans and then reads back. State carries over from scan to scan within a test, and
 * the edge, segment and reset tests depend on that, so the order of their input, put and scan
 * calls matters.
 */
#include <gtest/gtest.h>

#include "PlcTest.h"

namespace zok {
namespace {

using BitLogic = test::PlcTest;

TEST_F(BitLogic, SeriesAndParallelContacts) {
    load("NETWORK 1\nLD E0.0\nU E0.1\n= A0.0\n"
         "NETWORK 2\nLD E0.0\nO E0.1\nON E0.2\n= A0.1\n"
         "NETWORK 3\nLDN E0.0\nUN E0.1\n= A0.2\n");
    // ON takes E0.2 inverted, so or_ is 0 only in the last row, where E0.0 and E0.1 are 0 and E0.2
    // is 1.
    struct Case {
        int e0, e1, e2, and_, or_, nor;
    } cases[] = {
        {0, 0, 0, 0, 1, 1}, {1, 0, 1, 0, 1, 0}, {0, 1, 1, 0, 1, 0},
        {1, 1, 1, 1, 1, 0}, {0, 0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        input(0, 0, c.e0), input(0, 1, c.e1), input(0, 2, c.e2);
        scan();
        EXPECT_EQ(get("A0.0"), c.and_) << c.e0 << c.e1 << c.e2;
        EXPECT_EQ(get("A0.1"), c.or_) << c.e0 << c.e1 << c.e2;
        EXPECT_EQ(get("A0.2"), c.nor) << c.e0 << c.e1 << c.e2;
        // Three networks with one load each still end one deep: the depth does not add up from
        // network to network.
        EXPECT_EQ(cpu.stackPointer, 1);
    }
}

// A 0 on the stack settles an AND and a 1 settles an OR, so the operand is then left unread and
// its bad address raises nothing. The comparing forms follow the same rule with VW5000 and VB5000.
TEST_F(BitLogic, CombiningFormsReadTheirOperandOnlyWhenItDecides) {
    // M100.0 lies outside the 32 flag bytes, so reading it raises.
    const char* outside = translate("Out of field read");
    struct Case {
        const char* program;
        int e0;
        const char* error;
    } cases[] = {
        {"NETWORK 1\nLD E0.0\nU M100.0\n= A0.0", 0, ""},
        {"NETWORK 1\nLD E0.0\nU M100.0\n= A0.0", 1, outside},
        {"NETWORK 1\nLD E0.0\nUN M100.0\n= A0.0", 0, ""},
        {"NETWORK 1\nLD E0.0\nO M100.0\n= A0.0", 1, ""},
        {"NETWORK 1\nLD E0.0\nO M100.0\n= A0.0", 0, outside},
        {"NETWORK 1\nLD E0.0\nON M100.0\n= A0.0", 1, ""},
        {"NETWORK 1\nLD E0.0\nUW<= VW5000 0\n= A0.0", 0, ""},
        {"NETWORK 1\nLD E0.0\nOB= VB5000 0\n= A0.0", 1, ""},
        {"NETWORK 1\nLD E0.0\nOB= VB5000 0\n= A0.0", 0, outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        load(c.program);
        input(0, 0, c.e0);
        EXPECT_EQ(test::errorOf([&] { scan(); }), c.error);
        // Without an error the operand was skipped, so the top of the stack passes through
        // unchanged and A0.0 equals E0.0.
        if (!*c.error) {
            EXPECT_EQ(get("A0.0"), c.e0);
        }
    }
}

TEST_F(BitLogic, StackCombinations) {
    load("NETWORK 1\nLD E0.0\nLD E0.1\nOLD\n= A0.0\n"
         "NETWORK 2\nLD E0.0\nLD E0.1\nULD\n= A0.1\n"
         "NETWORK 3\nLD E0.0\nNOT\n= A0.2\n");
    for (int e0 = 0; e0 < 2; ++e0)
        for (int e1 = 0; e1 < 2; ++e1) {
            input(0, 0, e0), input(0, 1, e1);
            scan();
            EXPECT_EQ(get("A0.0"), e0 | e1);
            EXPECT_EQ(get("A0.1"), e0 & e1);
            EXPECT_EQ(get("A0.2"), !e0);
            // OLD and ULD each replace two entries with one, which brings the depth back to 1.
            EXPECT_EQ(cpu.stackPointer, 1);
        }
}

TEST_F(BitLogic, BranchesShareOneConditionThroughPushReadAndPop) {
    load("NETWORK 1\nLD E0.0\nLPS\nU E0.1\n= A0.0\nLRD\nU E0.2\n= A0.1\nLPP\nU E0.3\n= A0.2\n");
    // Bit 0 of e is the shared condition E0.0, bits 1 to 3 are the branch contacts. For e = 5,
    // E0.0 and E0.2 are on, so only A0.1 becomes 1.
    for (int e = 0; e < 16; ++e) {
        for (int b = 0; b < 4; ++b)
            input(0, b, e >> b & 1);
        scan();
        int common = e & 1;
        EXPECT_EQ(get("A0.0"), common & (e >> 1 & 1)) << e;
        EXPECT_EQ(get("A0.1"), common & (e >> 2 & 1)) << e;
        EXPECT_EQ(get("A0.2"), common & (e >> 3 & 1)) << e;
        EXPECT_EQ(cpu.stackPointer, 1);
    }
}

TEST_F(BitLogic, EdgesAfterReset) {
    load("NETWORK 1\nLD E0.0\nEU\n= A0.0\nNETWORK 2\nLD E0.0\nED\n= A0.1\n");
    // Each edge lasts a single scan: the second 1 in a row gives no rising edge, and the 0 of the
    // first scan gives no falling one.
    const int in[] = {0, 1, 1, 0, 1};
    const int rising[] = {0, 1, 0, 0, 1};
    const int falling[] = {0, 0, 0, 1, 0};
    for (int i = 0; i < 5; ++i) {
        input(0, 0, in[i]);
        scan();
        EXPECT_EQ(get("A0.0"), rising[i]) << i;
        EXPECT_EQ(get("A0.1"), falling[i]) << i;
    }
    // An input already at 1 right after a reset is no rising edge.
    input(0, 0, 1);
    scan();
    cpu.reset();
    scan();
    EXPECT_EQ(get("A0.0"), 0);
}

TEST_F(BitLogic, EdgeMemoryHoldsInsideAnInactiveSegment) {
    load("NETWORK 1\nLSCR S0.0\nNETWORK 2\nLD E0.0\nEU\n= A0.0\nNETWORK 3\nSCRE\n");
    put("S0.0", 1);
    input(0, 0, 1);
    scan(); // the memory takes the 1
    put("S0.0", 0);
    input(0, 0, 0);
    scan(); // off: the input reads 0 but the memory keeps its 1
    put("S0.0", 1);
    input(0, 0, 1);
    scan();
    // The memory still holds the 1 from the first scan, so this 1 is no edge. Had the inactive
    // scan stored its 0, A0.0 would be 1 here. The next two scans show 0 and then 1 to the active
    // segment, and that does count.
    EXPECT_EQ(get("A0.0"), 0);
    input(0, 0, 0);
    scan();
    input(0, 0, 1);
    scan();
    EXPECT_EQ(get("A0.0"), 1);
}

TEST_F(BitLogic, SetAndResetSeveralBits) {
    load("NETWORK 1\nLD E0.0\nS M0.7 2\nNETWORK 2\nLD E0.0\nS M2.0 0\nNETWORK 3\nLD E0.1\nR A0.0 "
         "8\n");
    input(0, 0, 1);
    scan();
    // Two bits from M0.7 run over the byte boundary: M0.7 gives 0x80 in MB0 and M1.0 gives 0x01 in
    // MB1.
    EXPECT_EQ(get("MB0"), 0x80);
    EXPECT_EQ(get("MB1"), 0x01);
    EXPECT_EQ(get("MB2"), 0);
    put("AB0", 0xFF);
    put("AB1", 0xFF);
    input(0, 0, 0), input(0, 1, 1);
    scan();
    EXPECT_EQ(get("AB0"), 0);
    EXPECT_EQ(get("AB1"), 0xFF);
    EXPECT_EQ(get("MB0"), 0x80); // S does not act on 0
}

TEST_F(BitLogic, ResetOfTimersAndCounters) {
    load("NETWORK 1\nLD E0.0\nR T37 1\nNETWORK 2\nLD E0.0\nR Z3 1\n");
    Timer& t = cpu.timers[37];
    t.value = 50, t.running = 1, t.preset = 70;
    cpu.counters[3] = {0, 9};
    input(0, 0, 0);
    scan();
    EXPECT_EQ(t.value, 50);
    input(0, 0, 1);
    scan();
    EXPECT_EQ(t.value, 0);
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(t.preset, 70);
    EXPECT_EQ(cpu.counters[3].value, 0);
    // A counter loses its preset on reset, while the timer above keeps its 70.
    EXPECT_EQ(cpu.counters[3].preset, 0);
    EXPECT_EQ(parseOperand(cpu, "Z3")->getBit(), 1); // preset 0: done again at once

    // The count is checked whatever the stack holds.
    load("NETWORK 1\nLD E0.0\nR T37 2\n");
    input(0, 0, 0);
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("Invalid reset parameter"));
    load("NETWORK 1\nLD E0.0\nR Z3 0\n");
    EXPECT_EQ(test::errorOf([&] { scan(); }), translate("Invalid reset parameter"));
}

TEST_F(BitLogic, ImmediateAccessesReachTheDeviceAtOnce) {
    io.imagedInputs = 0; // E keeps what it had; only the immediate reads see the device
    load("NETWORK 1\nLDI E0.0\n=I A0.1\nNETWORK 2\nLD E0.0\n= A0.2\n"
         "NETWORK 3\nLDI E0.0\nSI A1.7 2\nNETWORK 4\nLDNI E0.0\nRI A0.0 1\n");
    input(0, 0, 1);
    scan();
    EXPECT_EQ(get("A0.1"), 1);
    EXPECT_EQ(get("A0.2"), 0);
    EXPECT_EQ(get("A1.7"), 1);
    EXPECT_EQ(get("A2.0"), 1);
    using W = test::FakeIO::Write;
    // Each entry is byte, bit, value. SI A1.7 2 crosses into the next byte and so reaches the
    // device as two writes, while the plain coil on A0.2 leaves no entry.
    EXPECT_EQ(io.outputs, (std::vector<W>{{0, 1, 1}, {1, 7, 1}, {2, 0, 1}}));
    io.outputs.clear();
    input(0, 0, 0);
    put("A0.0", 1);
    scan();
    EXPECT_EQ(get("A0.0"), 0);
    EXPECT_EQ(io.outputs, (std::vector<W>{{0, 1, 0}, {0, 0, 0}}));
}

TEST_F(BitLogic, InactiveSegmentMasksEveryValue) {
    load("NETWORK 1\nLSCR S0.1\nNETWORK 2\nLD SM0.0\n= A0.0\nS A0.1 1\nNETWORK 3\nSCRE\n"
         "NETWORK 4\nLD SM0.0\n= A0.2\n");
    put("A0.1", 0);
    scan();
    // LD SM0.0 yields 0 inside the inactive segment, so the coil writes 0 and S does not act.
    // After SCRE the same load gives 1 again.
    EXPECT_EQ(get("A0.0"), 0);
    EXPECT_EQ(get("A0.1"), 0);
    EXPECT_EQ(get("A0.2"), 1);
    put("S0.1", 1);
    scan();
    EXPECT_EQ(get("A0.0"), 1);
    EXPECT_EQ(get("A0.1"), 1);
}

TEST_F(BitLogic, CoilsAndContactsOnSpecialMemoryKeepItsRules) {
    // SMB0..SMB29 are read-only for the program, whatever reaches them.
    load("NETWORK 1\nLDN SM0.0\n= SM0.0\n= SM0.2\nNETWORK 2\nLD SM0.0\n= SM30.1\nU SM30.1\n= "
         "A0.0\n");
    scan();
    EXPECT_EQ(get("SM0.0"), 1);
    EXPECT_EQ(get("SM30.1"), 1);
    EXPECT_EQ(get("A0.0"), 1);
    cpu.smField->setBitSystem(0, 2, 1);
    // The coil on SM0.2 writes a 0 in this scan too, yet the 1 set through setBitSystem stays.
    scan();
    EXPECT_EQ(get("SM0.2"), 1);
}

TEST_F(BitLogic, StackOverflowOnTheLoadBeyond151) {
    std::string loads = "NETWORK 1\n";
    for (int i = 0; i < 151; ++i)
        loads += "LD E0.0\n";
    load(loads + "= A0.0\n");
    EXPECT_EQ(test::errorOf([&] { scan(); }), "");
    EXPECT_EQ(cpu.stackPointer, 151);
    // Each of these needs a 152nd entry. The load fails before the pointer moves, so it still
    // reads 151 afterwards.
    for (const char* extra : {"LD E0.0\n", "LDN E0.0\n", "LPS\n", "LDW= 1 1\n", "LDI E0.0\n"}) {
        load(loads + extra);
        EXPECT_EQ(test::errorOf([&] { scan(); }), translate("StackOverflow")) << extra;
        EXPECT_EQ(cpu.stackPointer, 151);
    }
    // Combining forms pop before they push.
    load(loads + "U E0.0\nO E0.1\nNOT\nEU\nLRD\nUW= 1 1\n");
    EXPECT_EQ(test::errorOf([&] { scan(); }), "");
}

} // namespace
} // namespace zok
