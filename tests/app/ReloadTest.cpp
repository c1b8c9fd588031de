#include <fstream>
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "app/MainWindow.h"
#include "core/CPU.h"
#include "sim/Simulation.h"

namespace zok {
namespace {

using test::FakeShell;
using test::program;
using test::TempProgram;

class ReloadTest : public ::testing::Test {
protected:
    test::ClockGuard clock;
    Simulation sim;
    FakeShell shell;
    MainWindow window{sim, shell};
    TempProgram file{program({"LD SM0.0\nINCB MB0"})};

    void rewrite(const std::string& text) { std::ofstream(file.path(), std::ios::binary) << text; }
    int memoryByte(int address) { return sim.cpu().mField->getByte(address); }
};

TEST_F(ReloadTest, NeuLadenNeedsAChosenProgram) {
    EXPECT_FALSE(window.isEnabled(cmdReload));
    EXPECT_TRUE(window.accelerator({'R', 0, true})) << "used up even while grayed";
    EXPECT_TRUE(shell.errors.empty());
    window.loadProgram(file.path());
    EXPECT_TRUE(window.isEnabled(cmdReload));
}

TEST_F(ReloadTest, NeuLadenLoadsTheFileAgainAndReopensTheViews) {
    window.loadProgram(file.path());
    window.command(cmdCPUView);
    window.command(cmdLadderView);
    window.timerTick();
    ASSERT_GT(memoryByte(0), 0);
    InfoWnd* oldLadder = window.kopWindow;

    rewrite(program({"LD SM0.0\nINCB MB1"}));
    window.accelerator({'R', 0, true});
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_EQ(window.runFlag, 1);
    ASSERT_NE(window.kopWindow, nullptr);
    EXPECT_NE(window.kopWindow, oldLadder) << "a fresh view of the new program";
    EXPECT_NE(window.cpuWindow, nullptr);
    EXPECT_EQ(window.asiWindow, nullptr) << "only the views that were open";
    EXPECT_EQ(shell.views.size(), 2u);
    int before = memoryByte(0);
    window.timerTick();
    EXPECT_GT(memoryByte(1), 0) << "the new program runs";
    EXPECT_EQ(memoryByte(0), before);
}

TEST_F(ReloadTest, AFailedReloadShowsTheErrorAndTheViewsComeBackWithTheNextGoodOne) {
    window.loadProgram(file.path());
    window.command(cmdBusView);
    rewrite("ORGANIZATION_BLOCK OB1:MAIN\nBEGIN\nNETWORK 1\nLD Q9.9\n");
    window.command(cmdReload);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(window.runFlag, 0);
    EXPECT_EQ(window.asiWindow, nullptr);

    rewrite(program({"LD SM0.0\nINCB MB1"}));
    window.command(cmdReload);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_NE(window.asiWindow, nullptr);
}

TEST_F(ReloadTest, LadenForgetsTheViewsOfAFailedReload) {
    window.loadProgram(file.path());
    window.command(cmdBusView);
    rewrite("broken");
    window.command(cmdReload);
    TempProgram other{program({"LD SM0.0\nINCB MB2"})};
    shell.nextFile = other.path();
    window.command(cmdLoad);
    EXPECT_EQ(window.asiWindow, nullptr);
    window.command(cmdReload);
    EXPECT_EQ(window.asiWindow, nullptr);
    EXPECT_EQ(window.programPath(), other.path());
}

} // namespace
} // namespace zok
