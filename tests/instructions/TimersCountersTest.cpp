/*
 * Runs small timer and counter programs scan by scan and checks what they leave behind. A test
 * loads a program, sets E inputs, moves the manual clock by hand and scans; results are read
 * through operands such as A0.0, or straight from the Timer and Counter objects in the CPU. Moving
 * the clock or an input has no effect by itself, so a scan must follow before anything is checked.
 * Edge tests also need a scan with the input at 0 before the one that counts.
 */
#include <gtest/gtest.h>

#include "PlcTest.h"

namespace zok {
namespace {

using TimersCounters = test::PlcTest;

TEST_F(TimersCounters, OnDelayTimer) {
    load("NETWORK 1\nLD E0.0\nTON T37 10\nNETWORK 2\nLD T37\n= A0.0\n");
    Timer& t = cpu.timers[37];
    input(0, 0, 1);
    scan();
    EXPECT_EQ(t.running, 1);
    EXPECT_EQ(t.preset, 10);
    EXPECT_EQ(get("A0.0"), 0);
    // T37 counts whole units of 100 ms, so 999 ms gives 9, one below the preset of 10. The next
    // millisecond completes the tenth unit and switches A0.0 on.
    cpu.clock().manualClock = 999;
    scan();
    EXPECT_EQ(t.value, 9);
    cpu.clock().manualClock = 1000;
    scan();
    EXPECT_EQ(t.value, 10);
    EXPECT_EQ(get("A0.0"), 1);
    input(0, 0, 0);
    scan();
    EXPECT_EQ(t.value, 0);
    EXPECT_EQ(t.running, 0);
    EXPECT_EQ(get("A0.0"), 0);
}

TEST_F(TimersCounters, RetentiveTimerAccumulatesUntilReset) {
    load("NETWORK 1\nLD E0.0\nTONR T5 100\nNETWORK 2\nLD E0.1\nR T5 1\n");
    Timer& t = cpu.timers[5];
    // Two scans are needed: the first puts the new enable state into effect, and the second books
    // the elapsed ticks under that state. So 300 gives 3 units, 5000 while disabled adds none, and
    // 400 more gives 7.
    auto runFor = [&](int enabled, int ticks) {
        input(0, 0, enabled);
        scan();
        cpu.clock().manualClock += ticks;
        scan();
    };
    runFor(1, 300);
    runFor(0, 5000);
    EXPECT_EQ(t.value, 3);
    EXPECT_EQ(t.running, 0);
    runFor(1, 400);
    EXPECT_EQ(t.value, 7);
    input(0, 1, 1);
    scan();
    EXPECT_EQ(t.value, 0);
}

TEST_F(TimersCounters, ResolutionsDecideWhenTimeIsGained) {
    // T33 counts 10 ms and advances only at the start of a scan; T37 (100 ms) only when
    // its instruction runs.
    load("NETWORK 1\nLD SM0.0\nMOVW T33 VW0\nMOVW T37 VW4\nNETWORK 2\nLD E0.0\nTON T33 500\nTON "
         "T37 500\n"
         "NETWORK 3\nLD SM0.0\nMOVW T33 VW2\nMOVW T37 VW6\n");
    input(0, 0, 1);
    scan();
    // T33 gains 250 / 10 = 25 before the program runs, so both copies show 25. T37 gains its 2
    // units in network 2, between the copies, hence 0 and then 2.
    cpu.clock().manualClock = 250;
    scan();
    EXPECT_EQ(get("VW0"), 25);
    EXPECT_EQ(get("VW2"), 25);
    EXPECT_EQ(get("VW4"), 0);
    EXPECT_EQ(get("VW6"), 2);
    EXPECT_EQ(cpu.timers[37].lastTick, 200u); // the remainder waits for the next advance
}

TEST_F(TimersCounters, TimerStopsAtTheTopAndPresetZeroIsDone) {
    load("NETWORK 1\nLD E0.0\nTON T40 0\nNETWORK 2\nLD T40\n= A0.0\n");
    scan();
    EXPECT_EQ(get("A0.0"), 1); // done while disabled
    input(0, 0, 1);
    // The first scan only starts the timer. The other eleven in the loop and the one after it gain
    // 12 * 6000 = 72000 units, enough to pass 65535 if the value did not stop there.
    for (int i = 0; i < 12; ++i) {
        scan();
        cpu.clock().manualClock += 600000; // 6000 units, the most one advance gains
    }
    scan();
    EXPECT_EQ(cpu.timers[40].value, 65535);
}

TEST_F(TimersCounters, ResetStopsTimersAndKeepsCounters) {
    load("NETWORK 1\nLD E0.0\nTON T37 10\n");
    input(0, 0, 1);
    scan();
    cpu.clock().manualClock = 500;
    scan();
    cpu.counters[7] = {3, 2};
    cpu.reset();
    EXPECT_EQ(cpu.timers[37].value, 0);
    EXPECT_EQ(cpu.timers[37].running, 0);
    EXPECT_EQ(cpu.timers[37].preset, 10);
    EXPECT_EQ(cpu.counters[7].value, 2);
}

TEST_F(TimersCounters, UpCounterCountsRisingEdges) {
    load("NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 3\nNETWORK 2\nLD Z1\n= A0.0\n");
    // One call makes exactly one rising edge on E0.0, because the second scan brings the input
    // back to 0. The reset input is released there too.
    auto pulse = [&](int reset) {
        input(0, 0, 1), input(0, 1, reset);
        scan();
        input(0, 0, 0), input(0, 1, 0);
        scan();
    };
    scan(); // the memory takes the 0 (after a reset it holds 1)
    pulse(0);
    pulse(0);
    EXPECT_EQ(get("Z1"), 2);
    EXPECT_EQ(get("A0.0"), 0);
    pulse(0);
    EXPECT_EQ(get("A0.0"), 1);
    EXPECT_EQ(cpu.counters[1].preset, 3);
    pulse(1); // reset first, then the edge counts
    EXPECT_EQ(get("Z1"), 1);
}

TEST_F(TimersCounters, InputAlreadyOnAfterResetDoesNotCount) {
    load("NETWORK 1\nLD E0.0\nLD E0.1\nZV Z2 5\n");
    // The input is on from the first scan, so it matches the edge memory and two scans count
    // nothing. It must be seen at 0 once before its next rise counts.
    input(0, 0, 1);
    scan();
    scan();
    EXPECT_EQ(get("Z2"), 0);
    input(0, 0, 0);
    scan();
    input(0, 0, 1);
    scan();
    EXPECT_EQ(get("Z2"), 1);
}

TEST_F(TimersCounters, CountersWrapAndSimultaneousEdgesCancel) {
    load("NETWORK 1\nLD E0.0\nLD E0.1\nLD E0.2\nZVR Z4 0\nNETWORK 2\nLD E0.0\nLD E0.2\nZV Z5 0\n");
    scan(); // all inputs 0: the memories take 0
    // Both counters start at an end of the signed 16-bit range, so one step further has to wrap:
    // 0x8000 is -32768 and 0x7FFF is 32767.
    put("Z4", 0x8000);
    put("Z5", 0x7FFF);
    input(0, 1, 1);
    input(0, 0, 1); // Z5 counts up as well
    scan();
    // Z4: up and down rise together
    EXPECT_EQ(get("Z4"), 0x8000);
    EXPECT_EQ(get("Z5"), 0x8000); // 32767 + 1
    input(0, 0, 0), input(0, 1, 0);
    scan();
    input(0, 1, 1);
    scan();
    EXPECT_EQ(get("Z4"), 0x7FFF); // -32768 - 1
    EXPECT_EQ(cpu.counters[4].value, 32767);
}

TEST_F(TimersCounters, CountersLeaveTheStackAsTheyFoundIt) {
    load("NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 5\nNETWORK 2\n"
         "LD E0.0\nLD E0.1\nLD E0.2\nZVR Z2 5\n= A0.2\nLPP\n= A0.1\nLPP\n= A0.0\n");
    input(0, 0, 1), input(0, 1, 0), input(0, 2, 1);
    scan();
    // The three outputs are stored from the top of the stack downwards, so AB0 mirrors E0.2, E0.1
    // and E0.0. A counter that popped or changed an entry would shift this pattern.
    EXPECT_EQ(get("AB0"), 0b101);
    input(0, 0, 0), input(0, 1, 1), input(0, 2, 0);
    scan();
    EXPECT_EQ(get("AB0"), 0b010);
    cpu.reset();
    load("NETWORK 1\nLD E0.0\nLD E0.1\nZV Z1 5\n");
    scan();
    EXPECT_EQ(cpu.stackPointer, 2);
}

TEST_F(TimersCounters, InactiveSegmentFreezesTheCounter) {
    load("NETWORK 1\nLSCR S0.0\nNETWORK 2\nLD E0.0\nLD E0.1\nZV Z3 9\nNETWORK 3\nSCRE\n");
    put("S0.0", 1);
    input(0, 0, 0);
    scan();
    input(0, 0, 1);
    scan();
    EXPECT_EQ(get("Z3"), 1);
    put("S0.0", 0);
    input(0, 0, 0);
    scan(); // reads 0 but keeps the memory at 1
    put("S0.0", 1);
    input(0, 0, 1);
    scan(); // so this is no new edge
    EXPECT_EQ(get("Z3"), 1);
    EXPECT_EQ(cpu.counters[3].preset, 9);
}

} // namespace
} // namespace zok
