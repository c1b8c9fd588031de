#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "core/TestProgram.h"
#include "core/Ticks.h"
#include "core/Timer.h"

namespace zok {
namespace {

using TickTest = test::ClockTest;

TEST_F(TickTest, ManualClockOverridesRealTime) {
    manualClock = 12345;
    EXPECT_EQ(currentTicks(), 12345u);
    manualClock = 0;
    EXPECT_EQ(currentTicks(), 0u);
    manualClock = -2; // only -1 means real time
    EXPECT_EQ(currentTicks(), static_cast<std::uint32_t>(-2));
    resetClockSettings();
    EXPECT_EQ(manualClock, -1);
    EXPECT_EQ(slowdown, 1u);
}

TEST_F(TickTest, SlowdownDividesRealTime) {
    std::uint32_t before = currentTicks();
    slowdown = 1000;
    std::uint32_t slow = currentTicks();
    slowdown = 1;
    std::uint32_t after = currentTicks();
    EXPECT_LE(before / 1000, slow);
    EXPECT_LE(slow, after / 1000);
    EXPECT_LE(before, after);
    slowdown = 0; // never divides by zero
    EXPECT_GE(currentTicks(), after);
}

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
    manualClock = c.now;
    t.advance();
    EXPECT_EQ(t.value, c.wantValue);
    EXPECT_EQ(t.lastTick, c.wantLastTick);
}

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
    manualClock = 100;
    t.advance();
    manualClock = 125;
    t.advance();
    EXPECT_EQ(t.value, 2);
    EXPECT_EQ(t.lastTick, 120u);
}

} // namespace
} // namespace zok
