/*
 * Runs the fault window's logic on a real Simulation with a fake shell in place of the user
 * interface. A choice made in a row goes into the simulation's faults, and the tests follow it
 * from there: to the marks the main window paints, to the saved file, to the program's outputs, or
 * to the shell's error boxes. Rows are looked up by signal name, so the tests do not depend on
 * their order, while the choices are passed by index. The last part covers hidden exercises, where
 * the faults are active but leave no marks until they are resolved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AppFakes.h"
#include "app/FaultWindow.h"
#include "app/MainWindow.h"
#include "plant/Target.h"
#include "sim/Simulation.h"

namespace zok::test {
namespace {

namespace fs = std::filesystem;

// Reads in binary so that line ends compare byte for byte; a file that cannot be opened gives an
// empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FaultWindowTest : public ::testing::Test {
protected:
    FaultWindowTest() : logic(sim, shell), faults(*logic.faults), file("", "faults.stoer") {}

    int row(const std::string& name) const {
        for (int i = 0; i < faults.rows(); ++i)
            if (faults.name(i) == name) return i;
        // Reports the failure but still returns a row index, so the calling test runs on without
        // asking for row -1.
        ADD_FAILURE() << "no row " << name;
        return 0;
    }

    // The red marks the main window paints over the panel.
    std::vector<std::string> marks() {
        // Paints into a recording canvas and keeps the calls that write "!" on red, in the order
        // they were painted.
        RecordingCanvas canvas;
        logic.paint(canvas);
        std::vector<std::string> found;
        for (const std::string& call : canvas.calls)
            if (call.find(" ! on 220,0,0") != std::string::npos) found.push_back(call);
        return found;
    }

    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before a test loads it.
    void write(const std::string& text) { std::ofstream(file.path(), std::ios::binary) << text; }

    // The order of these members matters: logic is built from sim and shell, and faults refers to
    // an object that logic owns. They are destroyed in reverse, so logic goes before the two it
    // uses.
    Simulation sim;
    FakeShell shell;
    MainWindow logic;
    FaultWindow& faults;
    TempProgram file;
};

TEST_F(FaultWindowTest, CtrlUOpensTheWindowOfTheMainWindowsFaults) {
    EXPECT_TRUE(logic.accelerator({'U', 0, true}));
    // Compares addresses: the shell must be handed the very object the main window owns, not
    // another one with its own state.
    EXPECT_EQ(shell.faultWindow, logic.faults.get());
}

TEST_F(FaultWindowTest, EachRowOffersTheFaultsItsSignalCanHave) {
    EXPECT_EQ(faults.rows(), static_cast<int>(faultableSignals(sim.target()).size()));
    const struct {
        const char* name;
        const char* meaning;
        // The position in this list is the index choose() takes, with 0 standing for no fault.
        std::vector<std::string> choices;
    } cases[] = {
        {"plant.in3", "Swt3 (E0.3)", {"—", "0", "1"}},
        {"plant.in8", "ElMag-Sensor (E1.0)", {"—", "0", "1"}},
        {"plant.out9", "Auswerfer (A1.1)", {"—", "0", "1"}},
        {"asi.6.in1", "Schlitten unten (D1)", {"—", "0", "1"}},
        {"asi.4.out2", "Antrieb (D2)", {"—", "0", "1"}},
        {"asi.3.value0", "Joystick senkrecht (Kanal 0)", {"—", "Wert"}},
        {"asi.4", "Slave 4: Antrieb, EinLS, KapNS, OptNS", {"—", "fehlt"}},
        {"asi.power", "ASI-Spannung", {"—", "ausgefallen"}},
        {"plant.drive", "Schlittenantrieb", {"—", "blockiert", "langsam"}},
        {"plant.cylinder", "Zylinder", {"—", "blockiert"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(faults.meaning(row(c.name)), c.meaning);
        EXPECT_EQ(faults.choices(row(c.name)), c.choices) << c.name;
    }
}

TEST_F(FaultWindowTest, AChoiceSetsTheFaultAndMarksItsSignalOnThePanel) {
    EXPECT_TRUE(marks().empty());
    // Index 2 of "—", "0", "1" forces the input to 1, and index 2 of the drive's choices is
    // "langsam"; the analog value needs its number as a text besides the index.
    EXPECT_TRUE(faults.choose(row("plant.in3"), 2));
    EXPECT_TRUE(faults.choose(row("plant.drive"), 2));
    EXPECT_TRUE(faults.choose(row("asi.3.value0"), 1, "-120"));
    EXPECT_EQ(sim.faults().find({FaultSignal::LocalInput, 0, 3})->words(), "plant.in3 1");
    EXPECT_EQ(sim.target().driveFault, Target::DriveFault::Slow);
    EXPECT_EQ(faults.chosen(row("plant.drive")), 2);
    EXPECT_EQ(faults.value(row("asi.3.value0")), "-120");
    // Swt3 is the fifth lever from the left: x = 10 + 70 * 4, its mark inside the right edge.
    EXPECT_EQ(marks(), (std::vector<std::string>{"text 344,240 ! on 220,0,0 in 255,255,255",
                                                 "text 560,50 ! on 220,0,0 in 255,255,255",
                                                 "text 160,350 ! on 220,0,0 in 255,255,255"}));
    EXPECT_EQ(faults.summary(), "3 Störungen aktiv");
    // Clearing one row must leave the other two faults and their marks alone, whereas clearAll()
    // takes them all.
    faults.clearRow(row("plant.drive"));
    EXPECT_EQ(faults.chosen(row("plant.drive")), 0);
    EXPECT_EQ(marks().size(), 2u);
    faults.clearAll();
    EXPECT_TRUE(sim.faults().empty());
    EXPECT_TRUE(marks().empty());
    EXPECT_EQ(faults.summary(), "Keine Störung aktiv");
}

TEST_F(FaultWindowTest, AMissingSlaveMarksEverySignalItCarries) {
    // Marks are painted for signals, not for faults, so this single choice gives three.
    faults.choose(row("asi.6"), 1);
    EXPECT_EQ(marks().size(), 3u) << "GlasLS, bottom and top end; D3 is not wired";
}

TEST_F(FaultWindowTest, ABadValueIsRefusedInTheErrorBoxAndSetsNothing) {
    // The first text is a number outside the accepted range, the second is no number at all; both
    // must return false and open one error box each.
    EXPECT_FALSE(faults.choose(row("asi.3.value0"), 1, "40000"));
    EXPECT_FALSE(faults.choose(row("asi.3.value0"), 1, "zwölf"));
    EXPECT_EQ(shell.errors.size(), 2u);
    EXPECT_TRUE(sim.faults().empty());
}

TEST_F(FaultWindowTest, SavedFaultsLoadBackAndABadFileChangesNothing) {
    faults.choose(row("asi.4"), 1);
    faults.choose(row("plant.out9"), 1);
    ASSERT_TRUE(faults.save(file.path()));
    // One fault to a line below the heading, in the same words the loader reads; index 1 of
    // plant.out9 is written as its value 0.
    EXPECT_EQ(readFile(file.path()), "# Störungen\nasi.4 missing\nplant.out9 0\n");
    // Emptied first, so that the two faults found afterwards can only come from the file.
    faults.clearAll();
    ASSERT_TRUE(faults.load(file.path(), false));
    EXPECT_EQ(sim.faults().size(), 2u);
    EXPECT_EQ(marks().size(), 6u) << "five signals of slave 4, the ejector";

    // The first line is valid and the second is not. A loader that applied lines as it read them
    // would leave plant.in3 set and the count at 3.
    write("plant.in3 1\nplant.in99 1\n");
    EXPECT_FALSE(faults.load(file.path(), false));
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("line 2: 'plant.in99'"), std::string::npos) << shell.errors[0];
    EXPECT_EQ(sim.faults().size(), 2u) << "the faults set before stay";
    // A path below a regular file cannot be created, so the save fails regardless of access
    // rights.
    EXPECT_FALSE(faults.save((fs::path(file.path()) / "no" / "such.stoer").string()));
    EXPECT_NE(shell.errors[1].find("kann nicht geschrieben werden"), std::string::npos);
}

TEST_F(FaultWindowTest, AHiddenExerciseIsDiagnosedAndResolved) {
    // Four candidates are listed, of which "random 2" puts two into effect. The test does not rely
    // on which ones.
    write("random 2\nasi.6.in1 0\nasi.4 missing\nplant.drive blocked\nplant.in3 1\n");
    ASSERT_TRUE(faults.setExercise("5"));
    ASSERT_TRUE(faults.load(file.path(), true));
    EXPECT_TRUE(faults.hidden());
    EXPECT_EQ(faults.summary(), "2 Störungen aktiv");
    EXPECT_EQ(faults.exerciseText(), "Übung 5");
    EXPECT_TRUE(marks().empty()) << "hidden";
    // The learner tries every signal and kind; exactly the two faults are right.
    int right = 0;
    // Tries all pairs of row and kind. Wrong guesses count as tries as well, so tries() must equal
    // rows times kinds while found() stays at 2.
    for (int r = 0; r < faults.rows(); ++r)
        for (int k = 0; k < FaultWindow::kindCount; ++k)
            right += faults.diagnose(r, k) == "richtig";
    EXPECT_EQ(right, 2);
    EXPECT_EQ(faults.tries(), faults.rows() * FaultWindow::kindCount);
    EXPECT_EQ(faults.found(), 2);
    // asi.6.in2 is not among the candidates, so this is wrong whichever two were picked.
    EXPECT_EQ(faults.diagnose(row("asi.6.in2"), 0), "falsch");
    // Resolving uncovers the faults without removing them, so their marks appear.
    faults.resolve();
    EXPECT_FALSE(faults.hidden());
    EXPECT_FALSE(marks().empty());

    EXPECT_FALSE(faults.setExercise("0"));
    EXPECT_FALSE(faults.setExercise("1000000"));
    // A refused number leaves the one set before in place.
    EXPECT_EQ(faults.exercise, 5u);
}

TEST_F(FaultWindowTest, FaultsStayWhenTheProgramLoadsAgain) {
    const TempProgram program("ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD E0.3\n= A0.0\n"
                              "END_ORGANIZATION_BLOCK\n");
    // The program copies E0.3 to A0.0, so with the input forced to 1 the output shows that the
    // fault outlived loading, reset and stop and acts in the step that follows.
    faults.choose(row("plant.in3"), 2);
    ASSERT_TRUE(logic.loadProgram(program.path()));
    logic.command(cmdReset);
    logic.command(cmdStop);
    logic.command(cmdSingleStep);
    EXPECT_EQ(sim.target().localOutputs[0], 1);
    EXPECT_EQ(marks().size(), 1u);
}

} // namespace
} // namespace zok::test
