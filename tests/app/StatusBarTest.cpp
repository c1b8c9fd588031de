/*
 * Checks the words in the status bar on two levels. StatusBar turns a run snapshot and a time into
 * texts, and is tested directly with made-up snapshots. The fixture then drives a whole MainWindow
 * over a simulation and a fake shell, and reads the same texts after loads, commands and timer
 * ticks. StatusBar remembers its last rate measurement between calls, so the order of calls
 * matters in the rate test.
 */
#include "app/StatusBar.h"

#include <gtest/gtest.h>

#include "AppFakes.h"
#include "app/MainWindow.h"
#include "core/Clock.h"
#include "sim/Simulation.h"

namespace zok {
namespace {

using test::FakeShell;
using test::program;
using test::TempProgram;

TEST(StatusBarTest, TextsOfOneSnapshot) {
    struct Case {
        RunSnapshot run;
        StatusTexts expected;
    };
    for (const Case& c : {
             // The cases cover the edges of the texts: a path is cut to its file name, -1 means
             // the automatic clock while 0 is already manual, and scan times in nanoseconds are
             // rounded to a tenth of a microsecond. So 49 gives 0,0 and 2'350'050 gives 2350,1.
             Case{{},
                  {"Kein Programm", "STOP", "Automatisch 1:1", "0 Zyklen/s", "Zykluszeit - µs",
                   "Forciert: 0"}},
             Case{{"/home/u/examples/lauflicht.awl", RunState::Run, -1, 1000, 0, 1234, 2},
                  {"lauflicht.awl", "RUN", "Automatisch 1:1000", "0 Zyklen/s", "Zykluszeit 1,2 µs",
                   "Forciert: 2"}},
             Case{{"ampel.awl", RunState::Error, 0, 3, 0, 49, 0},
                  {"ampel.awl", "FEHLER", "Manuell 0 ms", "0 Zyklen/s", "Zykluszeit 0,0 µs",
                   "Forciert: 0"}},
             Case{{"a.awl", RunState::Stop, 1230, 1, 0, 2'350'050, 0},
                  {"a.awl", "STOP", "Manuell 1230 ms", "0 Zyklen/s", "Zykluszeit 2350,1 µs",
                   "Forciert: 0"}},
         }) {
        // A new bar for each case, so that no rate is carried over from the one before.
        StatusBar bar;
        EXPECT_EQ(bar.texts(c.run, 0), c.expected) << c.expected.file << " " << c.expected.state;
    }
}

TEST(StatusBarTest, TheRateCountsScansOverAQuarterSecondAtLeast) {
    StatusBar bar;
    RunSnapshot run;
    run.state = RunState::Run;
    EXPECT_EQ(bar.texts(run, 1'000'000).rate, "0 Zyklen/s");
    run.scans = 1500;
    // The time is in microseconds: 1500 scans in half a second make 3000 per second.
    EXPECT_EQ(bar.texts(run, 1'500'000).rate, "3000 Zyklen/s");
    run.scans = 1510; // a refresh right after a command keeps the last rate
    EXPECT_EQ(bar.texts(run, 1'510'000).rate, "3000 Zyklen/s");
    // 1510 - 1500 = 10 scans in the half second since 1'500'000 make 20 per second. The call at
    // 1'510'000 must not have started a new measurement, or no scans would be left to count here.
    EXPECT_EQ(bar.texts(run, 2'000'000).rate, "20 Zyklen/s");
    run.state = RunState::Stop;
    EXPECT_EQ(bar.texts(run, 2'500'000).rate, "0 Zyklen/s");
}

class StatusOfTheWindowTest : public ::testing::Test {
protected:
    // The window is built from sim and shell, so both are declared before it and outlive it.
    Simulation sim;
    FakeShell shell;
    MainWindow window{sim, shell};
    // The time stays at 0, so these tests say nothing about the rate.
    StatusTexts now() { return window.statusTexts(0); }
};

// FEHLER stays after an error stopped the run, until the run goes on or the CPU resets.
TEST_F(StatusOfTheWindowTest, RunStateFollowsRunStopAndErrors) {
    TempProgram good(program({"LD E0.0\nJMP 5", "LD SM0.0\nINCB MB0"}), "gut.awl");
    EXPECT_EQ(now().state, "STOP");
    ASSERT_TRUE(window.loadProgram(good.path()));
    EXPECT_EQ(now().file, "gut.awl");
    EXPECT_EQ(now().state, "RUN");
    // The jump in the first network depends on E0.0, which no key has set yet, so the scans pass
    // without an error.
    window.timerTick();
    EXPECT_EQ(sim.scans, 3u);
    EXPECT_GE(sim.lastScanNanos, 0);
    window.command(cmdStop);
    EXPECT_EQ(now().state, "STOP");

    window.typeChar('0'); // the jump to a missing label fails in the next scan
    window.command(cmdSingleStep);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(now().state, "FEHLER");
    // Continuing clears the error at once, though its cause is still there; the next tick runs
    // into it again.
    window.command(cmdContinue);
    EXPECT_EQ(now().state, "RUN");
    window.timerTick();
    EXPECT_EQ(now().state, "FEHLER");
    window.command(cmdReset);
    EXPECT_EQ(now().state, "STOP");

    window.loadProgram("/nonexistent/zok/missing.awl");
    EXPECT_EQ(now().state, "FEHLER");
    EXPECT_EQ(now().file, "gut.awl") << "the old program stays in the CPU";
}

TEST_F(StatusOfTheWindowTest, ClockFollowsTheTimerMenu) {
    window.command(cmdSlower);
    window.command(cmdSlower);
    // Each cmdSlower adds one to the divisor: 1:1, 1:2, 1:3.
    EXPECT_EQ(now().clock, "Automatisch 1:3");
    window.command(cmdManual);
    window.command(cmdStep10);
    window.command(cmdStep100);
    // The manual steps add up, 10 + 100 ms. The divisor is kept meanwhile, so the automatic clock
    // comes back at 1:3.
    EXPECT_EQ(now().clock, "Manuell 110 ms");
    window.command(cmdAutomatic);
    EXPECT_EQ(now().clock, "Automatisch 1:3");
}

} // namespace
} // namespace zok
