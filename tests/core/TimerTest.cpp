/*
 * Checks the tick source of the clock and how a timer catches up with it, mostly on fixed ticks
 * instead of real waiting. The timer cases set the fields of a Timer directly, freeze the clock
 * through manualClock and call advance(). The value must grow by whole units of the resolution,
 * and lastTick normally moves by just the ticks that were counted.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "core/Clock.h"
#include "core/TestProgram.h"
#include "core/Timer.h"

namespace zok {
namespace {

using TickTest = test::ClockTest;

TEST_F(TickTest, ManualClockOverridesRealTime) {
    clock.manualClock = 12345;
    EXPECT_EQ(clock.currentTicks(), 12345u);
    clock.manualClock = 0;
    EXPECT_EQ(clock.currentTicks(), 0u);
    clock.manualClock = -2; // only -1 means real time
    EXPECT_EQ(clock.currentTicks(), static_cast<std::uint32_t>(-2));
    EXPECT_EQ(Clock{}.manualClock, -1) << "a new clock follows real time";
    EXPECT_EQ(Clock{}.slowdown, 1u);
}

TEST_F(TickTest, SlowdownDividesRealTime) {
    // The slowed reading lies between two normal ones. Integer division keeps their order, so the
    // bounds hold however long the machine takes between the calls.
    std::uint32_t before = clock.currentTicks();
    clock.slowdown = 1000;
    std::uint32_t slow = clock.currentTicks();
    clock.slowdown = 1;
    std::uint32_t after = clock.currentTicks();
    EXPECT_LE(before / 1000, slow);
    EXPECT_LE(slow, after / 1000);
    EXPECT_LE(before, after);
    clock.slowdown = 0; // never divides by zero
    EXPECT_GE(clock.currentTicks(), after);
}

// The state of timer and clock before one advance(), and the value and lastTick wanted after it.
struct AdvanceCase {
    const char* what;
    std::uint16_t resolution;
    std::int32_t running;
    std::uint16_t value;
    std::uint32_t lastTick;
    std::int32_t now;
    std::uint16_t wantValue;
    std::uint32_t wantLastTick;
};

class TimerAdvance : public TickTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(TimerAdvance, CatchesUp) {
    const AdvanceCase& c = GetParam();
    Timer t;
    t.resolution = c.resolution;
    t.running = c.running;
    t.value = c.value;
    t.lastTick = c.lastTick;
    clock.manualClock = c.now;
    t.advance(clock);
    EXPECT_EQ(t.value, c.wantValue);
    EXPECT_EQ(t.lastTick, c.wantLastTick);
}

// First row: 25 ticks at resolution 10 are 2 units, so lastTick becomes 1020 and 5 ticks wait for
// the next call. A capped row drops its rest instead: 100000 ticks would be 10000 units, the value
// gains 6000 and lastTick jumps to now. 65000 plus 1000 stops at 65535 where 16 bits would wrap to
// 464.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerAdvance,
    ::testing::Values(AdvanceCase{"keeps the remainder", 10, 1, 0, 1000, 1025, 2, 1020},
                      AdvanceCase{"below one unit", 10, 1, 3, 1000, 1009, 3, 1000},
                      AdvanceCase{"1 ms", 1, 1, 0, 0, 7, 7, 7},
                      AdvanceCase{"long gap capped at 6000", 10, 1, 0, 0, 100000, 6000, 100000},
                      AdvanceCase{"100 ms gap capped", 100, 1, 1, 5, 1000005, 6001, 1000005},
                      AdvanceCase{"stops at 65535", 1, 1, 65535, 0, 100, 65535, 100},
                      AdvanceCase{"reaches 65535", 1, 1, 65000, 0, 1000, 65535, 1000},
                      AdvanceCase{"clock went back", 10, 1, 4, 5000, 200, 4, 200},
                      AdvanceCase{"not running", 10, 0, 4, 0, 5000, 4, 0}),
    [](const auto& instance) {
        // GoogleTest wants letters, digits and underscores in names, so "1 ms" becomes "1_ms".
        std::string name;
        for (const char* p = instance.param.what; *p; ++p)
            if (std::isalnum(static_cast<unsigned char>(*p)))
                name += *p;
            else if (*p == ' ')
                name += '_';
        return name;
    });

TEST_F(TickTest, ClockGoingBackRestartsFromTheNewValue) {
    Timer t;
    t.resolution = 10;
    t.running = 1;
    t.lastTick = 5000;
    // The first call only moves lastTick back to 100. The second then sees 25 ticks, counts 2
    // units and leaves lastTick at 120.
    clock.manualClock = 100;
    t.advance(clock);
    clock.manualClock = 125;
    t.advance(clock);
    EXPECT_EQ(t.value, 2);
    EXPECT_EQ(t.lastTick, 120u);
}

} // namespace
} // namespace zok
