// The window logic that shows the program at work: the ladder view's power flow, the place of
// a run error, and the Variablentabelle.
#include <gtest/gtest.h>

#include "AppFakes.h"
#include "app/LadderView.h"
#include "app/MainWindow.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "plant/Target.h"
#include "sim/Simulation.h"
#include "views/InfoWnd.h"
#include "views/VariableTable.h"

namespace zok {
namespace {

using test::FakeShell;
using test::program;
using test::TempProgram;

// The window refers to sim and shell, so they are declared first and outlive it. program_ keeps
// the loaded file alive for the whole test, because a reload reads it again.
class SeeingTheProgramTest : public ::testing::Test {
protected:
    Simulation sim;
    FakeShell shell;
    MainWindow window{sim, shell};

    // A failed ASSERT leaves only this helper, not the test that called it, so the test runs on
    // after a failed load. The file is replaced before loading, which removes the previous one
    // from program_.
    void load(const std::string& text) {
        program_ = std::make_unique<TempProgram>(text);
        ASSERT_TRUE(window.loadProgram(program_->path()));
    }
    // The view "KOP" as its window would have it: created with a cell size, sized.
    InfoWnd* openLadder() {
        window.command(cmdLadderView);
        InfoWnd* view = shell.view("KOP");
        if (view != nullptr) view->size(400, 200);
        return view;
    }
    void closeLadder() { shell.closeView(*shell.view("KOP")); }

    std::unique_ptr<TempProgram> program_;
};

// Ignores scrolling and counts the requests to repaint, so a test can see that the view asked to
// be drawn again without having a window.
class SizedHost : public ViewHost {
public:
    void setScrollRange(ScrollAxis, int) override {}
    void setScrollPosition(ScrollAxis, int) override {}
    void scrollPixels(ScrollAxis, int) override {}
    void invalidate() override { ++invalidations; }
    int invalidations = 0;
};

// The CPU records only while a view shows power flow; the option outlives the view.
TEST_F(SeeingTheProgramTest, PowerFlowIsRecordedOnlyWhileAViewShowsIt) {
    load(program({"LD E0.0\n= A0.0"}));
    EXPECT_EQ(window.isChecked(cmdPowerFlow), true) << "on by default";
    EXPECT_FALSE(sim.cpu().powerFlow.active());
    ASSERT_NE(openLadder(), nullptr);
    EXPECT_TRUE(sim.cpu().powerFlow.active());
    EXPECT_TRUE(window.ladderView()->showsPowerFlow());

    EXPECT_TRUE(window.accelerator({'E', 0, true}));
    EXPECT_EQ(window.isChecked(cmdPowerFlow), false);
    EXPECT_FALSE(sim.cpu().powerFlow.active());
    // With the option off the diagram loses its pointer to the recorded flow, while the one to the
    // forces stays set. The two are switched independently.
    EXPECT_EQ(window.ladderView()->net.powerFlow, nullptr) << "the plain diagram";
    EXPECT_NE(window.ladderView()->net.forces, nullptr) << "F marks stay";

    closeLadder();
    ASSERT_NE(openLadder(), nullptr);
    EXPECT_FALSE(sim.cpu().powerFlow.active()) << "opened again with the option off";
    window.command(cmdPowerFlow);
    EXPECT_TRUE(sim.cpu().powerFlow.active());
    closeLadder();
    EXPECT_FALSE(sim.cpu().powerFlow.active()) << "the closed view watches no more";

    ASSERT_NE(openLadder(), nullptr);
    // Closing and opening again must give one watch back and take one. If a watch were left over
    // here, the recording would stay active after the closeLadder below.
    window.reloadProgram(); // closes the view and opens it again
    EXPECT_NE(shell.view("KOP"), nullptr);
    EXPECT_TRUE(sim.cpu().powerFlow.active());
    closeLadder();
    EXPECT_FALSE(sim.cpu().powerFlow.active()) << "one watch per open view, none left over";
}

// Network 3's CALL is on line 11: two header lines, then three lines per network.
const std::string failingThird = program({"LD SM0.0\nINCB MB0", "LD SM0.0\nINCB MB1",
                                          "LD E0.0\nCALL SBR_MISSING", "LD SM0.0\nINCB MB2"});

TEST_F(SeeingTheProgramTest, TheErrorBoxNamesNetworkLineAndInstruction) {
    load(failingThird);
    // Typing 0 flips the switch of E0.0. The CALL stands behind LD E0.0, so the program loads and
    // would run without an error until the switch is on.
    window.typeChar('0');
    window.timerTick();
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_EQ(shell.errors[0], std::string(translate("SBR not found")) +
                                   "\nNetzwerk 3 (OB1), Zeile 11: CALL SBR_MISSING");
    EXPECT_EQ(window.runState(), RunState::Error);
}

TEST_F(SeeingTheProgramTest, ErrorsFromNoInstructionNameNoPlace) {
    load(program({"LD E0.0\nJMP 5"}));
    InfoWnd* view = openLadder();
    window.typeChar('0');
    window.timerTick();
    ASSERT_EQ(shell.errors.size(), 1u);
    // The whole text is compared, not just its start, so a place added to this message would fail
    // the test.
    EXPECT_EQ(shell.errors[0], translate("Label not found"));
    EXPECT_EQ(window.ladderView()->markedNetwork(), -1);
    EXPECT_EQ(view->offsetY, 0);
}

// The view scrolls so that the failing network starts at its top, and frames it until the
// run goes on.
TEST_F(SeeingTheProgramTest, TheLadderViewScrollsToTheFailingNetworkAndFramesIt) {
    load(failingThird);
    InfoWnd* view = openLadder();
    ASSERT_NE(view, nullptr);
    SizedHost host;
    view->create(host, 8, 15);
    view->size(400, 200);
    LadderView& ladder = *window.ladderView();
    // The ladder counts networks from 0, so index 2 is Netzwerk 3. The cell size must match the
    // one given to create, or the computed top would not be the offset the view scrolls to.
    const int third = ladder.networkTop(2, 8, 15);
    ASSERT_GT(third, 0);

    window.typeChar('0');
    window.timerTick();
    EXPECT_EQ(ladder.markedNetwork(), 2);
    EXPECT_EQ(view->offsetY, -third);
    EXPECT_GT(host.invalidations, 1);

    closeLadder(); // opened again while the error stands, it frames the network again
    // The reference ladder belonged to the view just closed and must not be used any more. From
    // here on the test asks the window for the current ladder view each time.
    view = openLadder();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window.ladderView()->markedNetwork(), 2);

    // The second 0 switches E0.0 off again, so the CALL is skipped once the run goes on. Without
    // it the next tick would stop at the same instruction and report a second error.
    window.typeChar('0');
    window.command(cmdContinue);
    EXPECT_EQ(window.ladderView()->markedNetwork(), -1) << "the run goes on";
    closeLadder();
    ASSERT_NE(openLadder(), nullptr);
    EXPECT_EQ(window.ladderView()->markedNetwork(), -1) << "a fresh view after the run went on";
    window.timerTick();
    EXPECT_TRUE(shell.errors.size() == 1u) << "the program runs without the call now";
}

class VariableTableWindowTest : public SeeingTheProgramTest {
protected:
    // Opens the table by command. The check is an EXPECT because ASSERT returns without a value,
    // which a function returning a reference does not allow. The reference is good only until
    // shell.table is reset.
    VariableTableView& openTable() {
        window.command(cmdVariableTable);
        EXPECT_NE(shell.table, nullptr);
        return *shell.table;
    }
};

TEST_F(VariableTableWindowTest, OpensOnceAndKeepsItsRowsOverClosing) {
    EXPECT_TRUE(window.accelerator({0, 11}));
    ASSERT_NE(shell.table, nullptr);
    EXPECT_EQ(window.tableWindow, shell.table.get());
    EXPECT_FALSE(window.isEnabled(cmdVariableTable)) << "grayed while open";
    EXPECT_TRUE(shell.table->add("E0.0", ""));
    EXPECT_TRUE(shell.table->force(0, "1"));

    // Destroying the view is how the fake shell closes the window. The rows and the force must
    // therefore be kept outside the view, or the table opened below would be empty.
    shell.table.reset(); // the window closes
    EXPECT_EQ(window.tableWindow, nullptr);
    EXPECT_TRUE(window.isEnabled(cmdVariableTable));
    EXPECT_EQ(window.statusTexts(0).forced, "Forciert: 1") << "the force stays with the CPU";

    VariableTableView& again = openTable();
    ASSERT_EQ(again.rows(), 1);
    EXPECT_EQ(again.row(0).operand, "E0.0");
    EXPECT_EQ(again.row(0).format, "BOOL");
    EXPECT_EQ(again.row(0).value, "1 F");
    EXPECT_EQ(again.row(0).forceValue, "1");
}

// A forced input holds against the panel's switch; after unforce the switch counts again.
TEST_F(VariableTableWindowTest, AForcedInputHoldsAgainstTheSwitch) {
    load(program({"LD E0.0\n= A0.0"}));
    VariableTableView& table = openTable();
    ASSERT_TRUE(table.add(" E0.0 ", ""));
    ASSERT_TRUE(table.force(0, "1"));
    window.timerTick();
    EXPECT_EQ(sim.target().localOutputs[0], 1);
    // Two key presses leave the switch off, so the output can only stay at 1 through the force.
    // For the same reason it drops to 0 after unforce and one more tick.
    window.typeChar('0');
    window.typeChar('0'); // on and off again
    window.timerTick();
    EXPECT_EQ(sim.target().localOutputs[0], 1);
    EXPECT_EQ(table.row(0).value, "1 F");

    ASSERT_TRUE(table.unforce(0));
    window.timerTick();
    EXPECT_EQ(sim.target().localOutputs[0], 0);
    EXPECT_EQ(table.row(0).value, "0");
    EXPECT_EQ(window.statusTexts(0).forced, "Forciert: 0");
}

TEST_F(VariableTableWindowTest, RefusalsShowTheSystemsTextAndChangeNothing) {
    VariableTableView& table = openTable();
    const std::string outOfField = translate("Out of field read");
    struct Case {
        const char* operand;
        const char* format;
        std::string starts;
        bool hint;
    };
    // A word takes two bytes, so VW4095 would need 4095 and 4096 and runs past the field. The
    // third operand is fine and only its format is refused, so that message has no hint.
    for (const Case& c : {Case{"M40.0", "", outOfField, true}, Case{"VW4095", "", outOfField, true},
                          Case{"MB0", "GLEIT", "Das Format GLEIT", false}}) {
        shell.tableErrors.clear();
        EXPECT_FALSE(table.add(c.operand, c.format)) << c.operand;
        ASSERT_EQ(shell.tableErrors.size(), 1u) << c.operand << ": over the table";
        EXPECT_TRUE(shell.errors.empty()) << "not over the main window";
        // rfind with position 0 can match only at the very start, so this checks how the message
        // begins and ignores the rest.
        EXPECT_EQ(shell.tableErrors[0].rfind(c.starts, 0), 0u) << shell.tableErrors[0];
        EXPECT_EQ(shell.tableErrors[0].find("\nHinweis:") != std::string::npos, c.hint)
            << c.operand;
        EXPECT_EQ(table.rows(), 0);
    }

    ASSERT_TRUE(table.add("MB0", "HEX"));
    shell.tableErrors.clear();
    // A byte ends at 255, so 300 is refused and the row keeps no force value. In the same way the
    // failed edit leaves the old operand in place.
    EXPECT_FALSE(table.force(0, "300"));
    EXPECT_EQ(shell.tableErrors.size(), 1u);
    EXPECT_EQ(table.row(0).forceValue, "");
    EXPECT_FALSE(table.edit(0, "M99.0", ""));
    EXPECT_EQ(table.row(0).operand, "MB0");
    EXPECT_FALSE(table.force(5, "1")) << "no such row";
}

TEST_F(VariableTableWindowTest, SavesAndLoadsThroughAFile) {
    VariableTableView& table = openTable();
    ASSERT_TRUE(table.add("MW2", "HEX"));
    ASSERT_TRUE(table.add("M0.1", ""));
    ASSERT_TRUE(table.force(1, "1"));
    TempProgram folder("");
    const std::string path = folder.path() + ".vtab";
    ASSERT_TRUE(table.save(path));
    // The rows go from the back, since removing row 0 first would move the forced row to index 0.
    // Removing a row also lifts its force, as the empty force list shows.
    ASSERT_TRUE(table.remove(1));
    ASSERT_TRUE(table.remove(0));
    EXPECT_EQ(sim.cpu().forces.entries().size(), 0u);

    ASSERT_TRUE(table.load(path));
    ASSERT_EQ(table.rows(), 2);
    EXPECT_EQ(table.row(0).operand + " " + table.row(0).format, "MW2 HEX");
    // The F shows that loading brings back the force itself and not only the row.
    EXPECT_EQ(table.row(1).value, "1 F");

    shell.tableErrors.clear();
    EXPECT_FALSE(table.load(path + ".missing"));
    EXPECT_EQ(shell.tableErrors.size(), 1u);
    // A load that fails must leave the present rows alone, so the two from the good load are still
    // there.
    EXPECT_EQ(table.rows(), 2);
}

} // namespace
} // namespace zok
