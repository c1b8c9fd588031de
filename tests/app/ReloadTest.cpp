/*
 * Checks how the main window loads a program again, which views return with it and where, and how
 * it keeps the list of recent programs. Most tests write a program file, trigger a load by
 * command, key or programChanged, and let timerTick run it. The programs count up different memory
 * bytes, so the byte that grows tells which program is running. The fake shell stands in for the
 * desktop: it holds the open views and their places and records errors, notes and stores for the
 * tests to compare.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

#include "AppFakes.h"
#include "app/MainWindow.h"
#include "core/CPU.h"
#include "sim/Simulation.h"

namespace zok {
namespace {

using test::FakeShell;
using test::program;
using test::TempProgram;

// The window refers to sim and shell, so both are declared before it and outlive it. Each test
// gets its own set and starts with no program loaded.
class ReloadTest : public ::testing::Test {
protected:
    Simulation sim;
    FakeShell shell;
    MainWindow window{sim, shell};
    TempProgram file{program({"LD SM0.0\nINCB MB0"})};

    // The stream is a temporary and closes at the end of the statement, so the new text is
    // complete on disk before the test triggers a reload.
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
    // MB0 is read after the reload and then only compared with itself, so the test holds whether
    // or not a reload clears the memory. Growth would mean that the old program still runs.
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

    // The failed reload closed the view but the window still remembers it, so the next good reload
    // brings it back without a command. The error count stays at the one from before.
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
    // A different program chosen through cmdLoad drops the views remembered from the failed
    // reload. The second reload below makes sure they were forgotten and not merely put off.
    TempProgram other{program({"LD SM0.0\nINCB MB2"})};
    shell.nextFile = other.path();
    window.command(cmdLoad);
    EXPECT_EQ(window.asiWindow, nullptr);
    window.command(cmdReload);
    EXPECT_EQ(window.asiWindow, nullptr);
    EXPECT_EQ(window.programPath(), other.path());
}

TEST_F(ReloadTest, ASavedProgramReloadsUnlessTheOptionIsOff) {
    window.loadProgram(file.path());
    EXPECT_EQ(shell.watched, file.path());
    EXPECT_EQ(window.isChecked(cmdReloadOnSave), true);
    EXPECT_EQ(window.isChecked(cmdReload), std::nullopt) << "no option";
    rewrite(program({"LD SM0.0\nINCB MB1"}));
    window.programChanged();
    window.timerTick();
    EXPECT_GT(memoryByte(1), 0);

    int stores = shell.stores;
    window.command(cmdReloadOnSave);
    EXPECT_EQ(window.isChecked(cmdReloadOnSave), false);
    EXPECT_EQ(shell.stores, stores + 1) << "kept for the next start";
    rewrite(program({"LD SM0.0\nINCB MB2"}));
    window.programChanged();
    window.timerTick();
    // No earlier program in this test touches MB2, so a value other than 0 could only come from
    // the file just written.
    EXPECT_EQ(memoryByte(2), 0) << "the old program still runs";
    window.command(cmdReload);
    window.timerTick();
    EXPECT_GT(memoryByte(2), 0) << "Neu laden works with the option off";
}

TEST_F(ReloadTest, AReloadOfARemovedProgramIsReported) {
    window.loadProgram(file.path());
    std::filesystem::remove(file.path());
    window.programChanged();
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find(file.path()), std::string::npos) << shell.errors[0];
    EXPECT_EQ(shell.watched, file.path()) << "still watched for its return";
}

TEST_F(ReloadTest, ARecentProgramIsKeptWithItsWholePath) {
    std::filesystem::path folder = std::filesystem::path(file.path()).parent_path();
    std::filesystem::path here = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it is put back before the first
    // assertion can leave the test. The entry must still hold the full path, or it would mean
    // another file from another folder.
    std::filesystem::current_path(folder);
    window.loadProgram("./" + std::filesystem::path(file.path()).filename().string());
    std::filesystem::current_path(here);
    ASSERT_EQ(window.recentPrograms.size(), 1u);
    EXPECT_EQ(std::filesystem::path(window.recentPrograms[0]), std::filesystem::path(file.path()));
}

TEST_F(ReloadTest, TheLastFiveLoadedProgramsNewestFirst) {
    EXPECT_FALSE(window.isEnabled(cmdRecentPrograms));
    EXPECT_FALSE(window.isEnabled(cmdRecent1));
    std::vector<std::unique_ptr<TempProgram>> files;
    for (int i = 0; i < 7; ++i) {
        files.push_back(std::make_unique<TempProgram>(program({"LD SM0.0\nINCB MB0"})));
        window.loadProgram(files.back()->path());
    }
    // After seven loads the list holds files 6, 5, 4, 3, 2. Loading 4 again moves it to the front
    // instead of adding it twice, which gives 4, 6, 5, 3, 2 and drops nothing.
    window.loadProgram(files[4]->path()); // again: moves to the front
    std::vector<std::string> expected{files[4]->path(), files[6]->path(), files[5]->path(),
                                      files[3]->path(), files[2]->path()};
    EXPECT_EQ(window.recentPrograms, expected);
    EXPECT_TRUE(window.isEnabled(cmdRecentPrograms));
    EXPECT_TRUE(window.isEnabled(cmdRecentLast));

    std::ofstream(files[3]->path(), std::ios::binary) << "broken";
    // The recent commands are numbered in a row from cmdRecent1, so plus 3 picks the fourth entry,
    // file 3. It exists but does not load, so it neither leaves the list nor moves up.
    window.command(cmdRecent1 + 3);
    EXPECT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(window.recentPrograms, expected) << "a failed load adds nothing, the file stays";

    // A program that is gone is no load: the running one goes on with its views.
    window.loadProgram(files[2]->path());
    expected = {files[2]->path(), files[4]->path(), files[6]->path(), files[5]->path(),
                files[3]->path()};
    ASSERT_EQ(window.recentPrograms, expected);
    window.command(cmdBusView);
    window.timerTick();
    const int stores = shell.stores;
    std::filesystem::remove(files[6]->path());
    // The list is now 2, 4, 6, 5, 3, so plus 2 picks file 6, which has just been removed. Dropping
    // it leaves four entries and grays the fifth command.
    window.command(cmdRecent1 + 2);
    EXPECT_EQ(shell.errors.size(), 1u) << "no error box";
    ASSERT_EQ(shell.notes.size(), 1u);
    EXPECT_EQ(shell.notes[0], "Die Datei " + files[6]->path() +
                                  " gibt es nicht mehr. Sie wurde aus der Liste „Zuletzt "
                                  "geöffnet“ genommen.");
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(window.recentPrograms, expected) << "a program that is gone leaves the list";
    EXPECT_GT(shell.stores, stores) << "and the kept list with it";
    EXPECT_FALSE(window.isEnabled(cmdRecentLast));
    EXPECT_EQ(window.programPath(), files[2]->path());
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_EQ(window.runState(), RunState::Run);
    EXPECT_NE(window.asiWindow, nullptr) << "the open views stay";
    EXPECT_EQ(shell.watched, files[2]->path());

    // The same command now means file 5, which moved up into the third place when file 6 left.
    window.command(cmdRecent1 + 2);
    EXPECT_EQ(window.programPath(), files[5]->path());
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_EQ(window.recentPrograms.front(), files[5]->path());
}

// The views come back where they stood, scrolled as they were, also after a failed reload;
// a view opened later by hand comes back to its place but starts at its top.
TEST_F(ReloadTest, ViewsComeBackWhereTheyStoodAndScrolledAsTheyWere) {
    Desktop d;
    d.screen = {0, 0, 2560, 1440};
    d.mainWindow = {100, 100, 744, 580};
    d.statusBar = {100, 660, 744, 20};
    shell.screen = d;
    // Five networks make the diagram taller than the view, so there is something to scroll. The
    // mended program below has five as well, so the old offset of 200 still fits.
    rewrite(program({"LD SM0.0\nINCB MB0", "LD SM0.0\nINCB MB1", "LD SM0.0\nINCB MB2",
                     "LD SM0.0\nINCB MB3", "LD SM0.0\nINCB MB4"}));
    window.loadProgram(file.path());
    window.command(cmdLadderView);
    window.command(cmdCPUView);
    ASSERT_EQ(shell.places.size(), 2u);
    const ViewPlace kopFirst = shell.places[window.kopWindow];
    EXPECT_FALSE(kopFirst.intersects(d.statusBar));
    EXPECT_FALSE(shell.places[window.cpuWindow].intersects(kopFirst)) << "side by side";

    // The user moves and resizes KOP and scrolls it down.
    const ViewPlace moved{1500, 200, 500, 300};
    // The fake desktop does not tell the view about a move, so the test sets the place in the
    // shell and the size in the view itself.
    shell.places[window.kopWindow] = moved;
    window.kopWindow->size(moved.width, moved.height);
    window.kopWindow->scroll(ScrollAxis::Vertical, ScrollRequest::ThumbPosition, 200);
    ASSERT_EQ(window.kopWindow->offsetY, -200);

    rewrite("ORGANIZATION_BLOCK OB1:MAIN\nBEGIN\n"); // saved with an error
    window.programChanged();
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_TRUE(shell.views.empty());
    rewrite(program({"LD SM0.0\nINCB MB0", "LD SM0.0\nINCB MB1", "LD SM0.0\nINCB MB2",
                     "LD SM0.0\nINCB MB3", "LD SM0.0\nINCB MB5"}));
    window.programChanged(); // mended
    ASSERT_NE(window.kopWindow, nullptr);
    EXPECT_EQ(shell.places[window.kopWindow], moved);
    EXPECT_EQ(window.kopWindow->offsetY, -200) << "scrolled as it was";
    EXPECT_EQ(shell.openedAgain.back(), true);
    EXPECT_GT(shell.stores, 0) << "the places are kept for the next start";
    EXPECT_EQ(window.viewPlaces.at("KOP"), moved);

    // Closed by the user and opened again: the same place, from the top.
    window.viewClosing(*window.kopWindow);
    shell.closeView(*window.kopWindow);
    window.command(cmdLadderView);
    EXPECT_EQ(shell.places[window.kopWindow], moved);
    EXPECT_EQ(window.kopWindow->offsetY, 0);
    EXPECT_EQ(shell.openedAgain.back(), false);
}

TEST_F(ReloadTest, AKeptPlaceOffTheScreenGivesWayToANewOne) {
    Desktop d;
    d.screen = {0, 0, 1920, 1080};
    d.mainWindow = {100, 100, 744, 580};
    d.statusBar = {100, 660, 744, 20};
    shell.screen = d;
    window.viewPlaces["ASI"] = {3000, 100, 640, 480}; // a second screen that is gone
    window.viewPlaces["CPU"] = {1200, 500, 400, 300};
    window.command(cmdBusView);
    window.command(cmdCPUView);
    // The kept x of 3000 lies beyond the 1920 wide screen. The new place starts at the right edge
    // of the main window, 100 + 744 = 844, level with its top at 100.
    EXPECT_EQ(shell.places[window.asiWindow], (ViewPlace{844, 100, 640, 480}));
    // This place is on the screen and is used unchanged, even though it overlaps the ASI view:
    // that one reaches to x 1484 and y 580, this one starts at 1200 and 500.
    EXPECT_EQ(shell.places[window.cpuWindow], (ViewPlace{1200, 500, 400, 300}));
}

} // namespace
} // namespace zok
