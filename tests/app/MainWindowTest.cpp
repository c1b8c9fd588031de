/*
 * Drives a MainWindow through menu commands, key strokes, typed characters and timer ticks, and
 * checks the result in the simulation and in a fake shell. Each test gets a fresh simulation,
 * shell and window. A program is loaded by giving the shell the answer for its file dialog and
 * sending the load command; ticks or single steps then run scans, whose effect is read back from
 * CPU memory, the plant outputs and the shell's record of errors, repainted areas and open views.
 * The run flag links most of these paths: loading or continuing sets it, while stopping or a load
 * or run error clears it.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include "AppFakes.h"
#include "core/CPU.h"
#include "plant/Target.h"
#include "sim/Simulation.h"

namespace zok {
namespace {

using test::FakeShell;
using test::program;
using test::TempProgram;

class MainWindowTest : public ::testing::Test {
protected:
    Simulation sim;
    FakeShell shell;
    // Holds on to both members above it, so it has to be declared after them: members are built in
    // this order and destroyed in reverse.
    MainWindow window{sim, shell};

    // Sets the path the fake file dialog will hand out, then sends the load command, so a load
    // takes the same way as one from the menu. Failures land in shell.errors rather than being
    // returned, and each test checks them itself.
    void load(const TempProgram& p) {
        shell.nextFile = p.path();
        window.command(cmdLoad);
    }
    int memoryByte(int address) { return sim.cpu().mField->getByte(address); }
};

// One simulator state and the full list of commands enabled in it; an id that is not listed is
// expected to be grayed.
struct EnablingCase {
    const char* state;
    std::vector<int> enabled;
};

class EnablingTest : public MainWindowTest, public ::testing::WithParamInterface<EnablingCase> {};

// Every command id against the state set up by the case's name.
TEST_P(EnablingTest, FollowsTheRules) {
    std::string state = GetParam().state;
    // A name without a branch here, such as "start", keeps the fixture's defaults: slowdown 1,
    // automatic clock, not running. 999 and 1000 lie on either side of the limit at which Slower
    // is grayed.
    if (state == "slowest") sim.clock().slowdown = 1000;
    if (state == "almost slowest") sim.clock().slowdown = 999;
    if (state == "manual") {
        // At 5 both Faster and Slower would be enabled under the automatic clock, so their absence
        // from the manual list comes from manual mode alone.
        sim.clock().slowdown = 5;
        sim.clock().manualClock = 0;
    }
    if (state == "running") {
        sim.clock().slowdown = 2;
        window.runFlag = 1;
    }
    // Walks the ids as one unbroken range, so a new command has to lie between cmdLoad and
    // cmdCPUView to be covered here.
    for (int id = cmdLoad; id <= cmdCPUView; ++id) {
        bool expected = std::find(GetParam().enabled.begin(), GetParam().enabled.end(), id) !=
                        GetParam().enabled.end();
        EXPECT_EQ(window.isEnabled(id), expected) << state << ", command " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, EnablingTest,
    ::testing::Values(EnablingCase{"start",
                                   {cmdLoad, cmdSlower, cmdQuit, cmdContinue, cmdSingleStep,
                                    cmdLadderView, cmdReset, cmdManual, cmdBusView, cmdCPUView}},
                      EnablingCase{"almost slowest",
                                   {cmdLoad, cmdSlower, cmdQuit, cmdFaster, cmdContinue,
                                    cmdSingleStep, cmdLadderView, cmdReset, cmdManual, cmdBusView,
                                    cmdCPUView}},
                      EnablingCase{"slowest",
                                   {cmdLoad, cmdQuit, cmdFaster, cmdContinue, cmdSingleStep,
                                    cmdLadderView, cmdReset, cmdManual, cmdBusView, cmdCPUView}},
                      EnablingCase{"manual",
                                   {cmdLoad, cmdQuit, cmdContinue, cmdSingleStep, cmdLadderView,
                                    cmdReset, cmdAutomatic, cmdStep1, cmdStep10, cmdStep100,
                                    cmdStep1000, cmdBusView, cmdCPUView}},
                      EnablingCase{"running",
                                   {cmdLoad, cmdSlower, cmdQuit, cmdFaster, cmdStop, cmdLadderView,
                                    cmdReset, cmdManual, cmdBusView, cmdCPUView}}),
    [](const auto& instance) {
        std::string name = instance.param.state;
        // Test names may hold only letters, digits and underscores, so "almost slowest" becomes
        // "almost_slowest".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(MainWindowTest, SpeedStaysWithinItsLimitsFromMenuAndKeys) {
    // An accelerator returns true even when its command is grayed; only the effect is missing.
    EXPECT_TRUE(window.accelerator({'+', 0}));
    EXPECT_EQ(sim.clock().slowdown, 1u) << "grayed at 1: the key is used up but does nothing";
    // The menu command and the minus key each add 1, taking the slowdown from 1 to 3, and plus
    // then brings it back to 2.
    window.command(cmdSlower);
    window.accelerator({'-', 0});
    EXPECT_EQ(sim.clock().slowdown, 3u);
    window.accelerator({'+', 0});
    EXPECT_EQ(sim.clock().slowdown, 2u);

    sim.clock().slowdown = 1000;
    window.command(cmdSlower);
    window.accelerator({'-', 0});
    EXPECT_EQ(sim.clock().slowdown, 1000u);

    sim.clock().manualClock = 0;
    sim.clock().slowdown = 5;
    window.accelerator({'-', 0});
    window.accelerator({'+', 0});
    EXPECT_EQ(sim.clock().slowdown, 5u) << "both grayed in manual mode";
}

TEST_F(MainWindowTest, ManualClockSteps) {
    // Function keys 6 to 9 advance the manual clock by 1, 10, 100 and 1000. A manualClock of -1
    // means automatic mode, where a step must not turn it into a time.
    window.accelerator({0, 7});
    EXPECT_EQ(sim.clock().manualClock, -1) << "steps are grayed while the clock follows real time";
    window.command(cmdManual);
    EXPECT_EQ(sim.clock().manualClock, 0);
    for (int i = 0; i < 3; ++i)
        window.accelerator({0, 7});
    EXPECT_EQ(sim.clock().manualClock, 30);
    // Continues from the 30 reached by three steps of 10: 30 + 1 + 100 + 1000 = 1131.
    window.accelerator({0, 6});
    window.accelerator({0, 8});
    window.accelerator({0, 9});
    EXPECT_EQ(sim.clock().manualClock, 1131);
    // Manual mode begins at 0, so a second Manual that took effect would wipe out the 1131.
    window.command(cmdManual);
    EXPECT_EQ(sim.clock().manualClock, 1131) << "Manuell is grayed while manual";
    window.command(cmdAutomatic);
    EXPECT_EQ(sim.clock().manualClock, -1);
}

TEST_F(MainWindowTest, KeysThatAreNoAcceleratorsAreNotUsedUp) {
    EXPECT_FALSE(window.accelerator({'e', 0}));
    EXPECT_FALSE(window.accelerator({0, 11, true}));
    EXPECT_FALSE(window.accelerator({'\0', 0}));
}

TEST_F(MainWindowTest, ContinueStopAndStepFollowTheRunFlag) {
    window.accelerator({0, 5});
    EXPECT_EQ(window.runFlag, 1);
    // Counted after the start, so that only repaints caused by the space key are compared.
    int before = shell.invalidations;
    window.accelerator({' ', 0});
    EXPECT_EQ(shell.invalidations, before) << "no single step while running";
    window.accelerator({0, 10});
    EXPECT_EQ(window.runFlag, 0);
    window.accelerator({' ', 0});
    EXPECT_EQ(shell.invalidations, before + 1);
}

// The LEDs show the scans counted in MB0; MB1 counts too, but shows nowhere.
TEST_F(MainWindowTest, TickRunsThreePassesThenRepaintsWhatChanged) {
    TempProgram p(program({"LD SM0.0\nINCB MB0\nINCB MB1\nMOVB MB0 AB0"}));
    load(p);
    ASSERT_TRUE(shell.errors.empty()) << shell.errors.front();
    EXPECT_EQ(window.runFlag, 1) << "a loaded program runs at once";
    window.timerTick();
    EXPECT_EQ(memoryByte(0), 3);
    // Drops what the first tick repainted, so the areas below belong to the second tick alone.
    shell.areas.clear();
    window.timerTick();
    EXPECT_EQ(memoryByte(0), 6);
    // LED n sits at x = 10 + 70 * (7 - n), which gives 500 for bit 0 and 360 for bit 2. From 3 to
    // 6 bit 1 stays lit, so its LED must not appear, and the areas come leftmost first.
    const Rect led0{500, 130, 62, 62}, led2{360, 130, 62, 62};
    EXPECT_EQ(shell.areas, (std::vector<Rect>{led2, led0})) << "from 2#011 to 2#110";

    window.command(cmdStop);
    shell.areas.clear();
    window.timerTick();
    EXPECT_EQ(memoryByte(0), 6) << "a stopped tick does nothing";
    EXPECT_TRUE(shell.areas.empty());
    // One step is a single scan, not the three of a tick: 6 becomes 7, and only bit 0 changes.
    window.command(cmdSingleStep);
    EXPECT_EQ(memoryByte(0), 7);
    EXPECT_EQ(shell.areas, (std::vector<Rect>{led0}));

    TempProgram quiet(program({"LD SM0.0\nINCB MB1"}));
    load(quiet);
    // The first tick after loading may still repaint what the previous program left behind, so
    // only the second one is judged.
    window.timerTick();
    shell.areas.clear();
    window.timerTick();
    EXPECT_GT(sim.cpu().mField->getByte(1), 0);
    EXPECT_TRUE(shell.areas.empty()) << "nothing to see, nothing repainted";
}

// A stopped tick does nothing, so a stopped simulator needs no timer and sleeps.
TEST_F(MainWindowTest, TheTimerRunsOnlyWhileTheProgramRuns) {
    EXPECT_FALSE(shell.ticking) << "nothing runs before a program is loaded";
    TempProgram p(program({"LD SM0.0\nINCB MB0", "LD E0.0\nJMP 5"}));
    load(p);
    EXPECT_TRUE(shell.ticking);
    struct Step {
        KeyStroke key;
        bool ticking;
    };
    // Stepping and resetting leave a stopped timer stopped, and resetting leaves a running one
    // running. The second F10 meets an already stopped program and must not start it again.
    for (Step s :
         {Step{{0, 10}, false}, Step{{' ', 0}, false}, Step{{0, 12}, false}, Step{{0, 5}, true},
          Step{{0, 12}, true}, Step{{0, 10}, false}, Step{{0, 10}, false}, Step{{0, 5}, true}}) {
        window.accelerator(s.key);
        EXPECT_EQ(shell.ticking, s.ticking)
            << "after "
            << (s.key.character != 0 ? "Space" : "F" + std::to_string(s.key.functionKey));
    }
    window.typeChar('0'); // the jump to the missing label fails in the next scan
    window.timerTick();
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_FALSE(shell.ticking) << "a run error stops the run";
    // Runs again so that the failed load below has a ticking timer to stop.
    window.accelerator({0, 5});
    EXPECT_TRUE(shell.ticking);

    TempProgram broken("ORGANIZATION_BLOCK OB1:MAIN\nBEGIN\nNETWORK 1\nQQ\n");
    load(broken);
    EXPECT_FALSE(shell.ticking) << "a program that does not load stops the run";
}

TEST_F(MainWindowTest, AnErrorInTheFirstScanStopsTheTickThere) {
    TempProgram p(program({"LD SM0.0\nINCB MB0", "LD E0.0\nJMP 5"}));
    load(p);
    window.timerTick();
    ASSERT_EQ(memoryByte(0), 3);
    int repaints = shell.invalidations;
    int runFlagAtBox = -1;
    // Records the run flag at the moment the error is shown; reading it after the tick could not
    // tell whether it was cleared before or after the box.
    shell.onError = [&] { runFlagAtBox = window.runFlag; };

    window.typeChar('0'); // E0.0 on: the jump to the missing label fails in the next scan
    // Taken after the key, because the switch it turns on causes a repaint of its own.
    repaints = shell.invalidations;
    window.timerTick();
    // The first network raises MB0 from 3 to 4 before the second one fails in the same scan. Three
    // complete scans would have given 6.
    EXPECT_EQ(memoryByte(0), 4) << "the second and third scans did not run";
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(runFlagAtBox, 0) << "the run flag is cleared before the box shows";
    EXPECT_EQ(shell.invalidations, repaints) << "the repaint of the failed tick is skipped";

    // With the run flag cleared a further tick neither scans nor reports the same error again.
    window.timerTick();
    EXPECT_EQ(memoryByte(0), 4);
    EXPECT_EQ(shell.errors.size(), 1u);
}

TEST_F(MainWindowTest, AFailedSingleStepStopsAndSkipsItsRepaint) {
    TempProgram p(program({"LD SM0.0\nJMP 5"}));
    load(p);
    // Loading starts the program, and a single step is grayed while it runs.
    window.command(cmdStop);
    int repaints = shell.invalidations;
    window.command(cmdSingleStep);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(window.runFlag, 0);
    EXPECT_EQ(shell.invalidations, repaints);
}

TEST_F(MainWindowTest, AParseErrorStopsTheRunAndKeepsTheOldProgram) {
    TempProgram good(program({"LD E0.0\n= A0.0"}));
    TempProgram bad(program({"LD E0.0\nXYZ A0.0"}));
    load(good);
    // A plain pointer used for comparison: a failed load has to leave this very block installed.
    Block* installed = sim.cpu().program.get();
    ASSERT_NE(installed, nullptr);

    load(bad);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(shell.errors[0].rfind("Fehler beim einlesen", 0), 0u) << shell.errors[0];
    EXPECT_EQ(window.runFlag, 0);
    EXPECT_EQ(sim.cpu().program.get(), installed);

    window.command(cmdContinue);
    // Turns on E0.0, which the old program copies to A0.0, so the output can become 1 only if that
    // program still runs.
    window.typeChar('0');
    window.timerTick();
    EXPECT_EQ(sim.target().localOutputs[0], 1) << "the old program runs on";
}

TEST_F(MainWindowTest, AMissingFileIsReportedWithItsPath) {
    // Sets the run flag first, so that the 0 at the end is the work of the failed load.
    window.command(cmdContinue);
    shell.nextFile = "/nonexistent/zok/missing.awl";
    window.command(cmdLoad);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(shell.errors[0], "File /nonexistent/zok/missing.awl not found\n");
    EXPECT_EQ(window.runFlag, 0);
}

TEST_F(MainWindowTest, CancellingTheDialogChangesNothing) {
    window.command(cmdCPUView);
    window.command(cmdContinue);
    // An empty file name is how the fake dialog reports a cancel.
    shell.nextFile.reset();
    window.command(cmdLoad);
    EXPECT_EQ(shell.dialogs, 1);
    EXPECT_NE(window.cpuWindow, nullptr) << "views close only when a file was chosen";
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_TRUE(shell.errors.empty());
}

TEST_F(MainWindowTest, LoadingClosesTheViewsEvenWhenItFails) {
    window.command(cmdCPUView);
    window.command(cmdBusView);
    ASSERT_EQ(shell.views.size(), 2u);
    EXPECT_FALSE(window.isEnabled(cmdCPUView));

    // This program is refused on loading, yet the views are already closed by then. They have to
    // go once a file is chosen, whatever comes of it.
    TempProgram bad(program({"LD E9.9"}));
    load(bad);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_TRUE(shell.views.empty());
    EXPECT_EQ(window.cpuWindow, nullptr);
    EXPECT_EQ(window.asiWindow, nullptr);

    window.accelerator({0, 4});
    ASSERT_NE(window.cpuWindow, nullptr) << "F4 opens a fresh view";
    EXPECT_EQ(shell.view("CPU"), window.cpuWindow);
}

TEST_F(MainWindowTest, ResetWhileRunningKeepsRunning) {
    // SM0.1 is on only in the first scan, so the three scans of a tick count MB1 up once. Reset
    // arms it again but leaves MB1 alone, which gives 1 + 1 = 2.
    TempProgram p(program({"LD SM0.1\nINCB MB1"}));
    load(p);
    window.timerTick();
    ASSERT_EQ(memoryByte(1), 1);
    int repaints = shell.invalidations;
    window.accelerator({0, 12});
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_EQ(shell.invalidations, repaints) << "Reset repaints nothing";
    window.timerTick();
    EXPECT_EQ(memoryByte(1), 2) << "the next tick starts from the reset state";
}

TEST_F(MainWindowTest, EachViewOpensOnceAndAgainAfterClosing) {
    TempProgram p(program({"LD E0.0\n= A0.0"}));
    load(p);
    // Each row ties a command to its view title and to the window member that points at the open
    // view; that member is null exactly while the command is enabled.
    for (auto [id, title, slot] : {std::tuple{cmdLadderView, "KOP", &window.kopWindow},
                                   std::tuple{cmdBusView, "ASI", &window.asiWindow},
                                   std::tuple{cmdCPUView, "CPU", &window.cpuWindow}}) {
        window.command(id);
        ASSERT_NE(*slot, nullptr) << title;
        EXPECT_EQ(shell.view(title), *slot);
        EXPECT_FALSE(window.isEnabled(id));
        window.command(id);
        EXPECT_EQ(shell.views.size(), 1u) << title << " opens only once";

        shell.closeView(*shell.view(title)); // the user closes it
        EXPECT_EQ(*slot, nullptr);
        EXPECT_TRUE(window.isEnabled(id));
        window.command(id);
        EXPECT_NE(*slot, nullptr);
        // Empties the list so that the count of one open view holds for the next row too.
        shell.views.clear();
    }
    EXPECT_TRUE(shell.errors.empty());
}

TEST_F(MainWindowTest, ALadderLayoutErrorOpensNothingAndKeepsTheRunState) {
    // A network that begins with O loads and runs but cannot be laid out as a ladder. Unlike a
    // load or run error, this one leaves the run flag set.
    TempProgram p(program({"O E0.0\n= A0.0"}));
    load(p);
    ASSERT_TRUE(shell.errors.empty()) << shell.errors.front();
    window.command(cmdLadderView);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("KOP-Netzwerk"), std::string::npos) << shell.errors[0];
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_EQ(window.kopWindow, nullptr);
    EXPECT_TRUE(shell.views.empty());
    EXPECT_TRUE(window.isEnabled(cmdLadderView));
}

TEST_F(MainWindowTest, QuitClosesTheMainWindow) {
    window.command(cmdQuit);
    EXPECT_EQ(shell.quits, 1);
}

} // namespace
} // namespace zok
