#include "GuiFixture.h"

namespace zok::test {
namespace {

using RunTimerGuiTest = GuiTest;

// The 1 ms timer wakes the process a thousand times a second; stopped, nothing needs it.
TEST_F(RunTimerGuiTest, AStoppedWindowHasNoTimerRunning) {
    EXPECT_FALSE(window.ticking()) << "no program, nothing to run";
    loadFixture();
    EXPECT_TRUE(window.ticking());
    QTest::keyClick(&window.panel(), Qt::Key_F10);
    EXPECT_FALSE(window.ticking());
    const std::uint64_t scans = sim.scans;
    runFor(20);
    EXPECT_EQ(sim.scans, scans);
    QTest::keyClick(&window.panel(), Qt::Key_Space);
    EXPECT_EQ(sim.scans, scans + 1) << "a single step needs no timer";
    EXPECT_FALSE(window.ticking());
    QTest::keyClick(&window.panel(), Qt::Key_F5);
    EXPECT_TRUE(window.ticking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return sim.scans > scans + 1; }, 5000)) << "the run goes on";
}

} // namespace
} // namespace zok::test
