/*
 * Checks the plant panel in both directions: what it paints for a given plant state, and what
 * mouse, keys and check boxes change in that state. Painting goes to a canvas that records its
 * calls, so a test compares text and coordinates instead of pixels. Input goes through the panel
 * into the shared Target, and the fake shell collects the areas to repaint and the check box
 * marks. Painting is also what passes changed workpiece flags on to the check boxes, so it has an
 * effect beyond drawing. A long random run ties the two together by comparing reported areas with
 * real differences between two paints.
 */
#include "app/PlantPanel.h"

#include <gtest/gtest.h>
#include <random>

#include "AppFakes.h"
#include "core/Clock.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"

namespace zok {
namespace {

using test::FakeShell;
using test::RecordingCanvas;

class PlantPanelTest : public ::testing::Test {
protected:
    Clock clock;
    BusRandom random;
    // Uses the clock and the random source above and is itself used by the panel below, so the
    // order of these members matters.
    Target target{clock, random};
    FakeShell shell;
    PlantPanel panel{target, shell};

    // Paints the whole panel onto a new canvas and returns the calls in drawing order. It can also
    // add to shell.checks when the workpiece flags have changed since the last paint.
    std::vector<std::string> paint() {
        RecordingCanvas canvas;
        panel.paint(canvas);
        return canvas.calls;
    }
    // The paint call that draws into the given destination corner.
    std::string drawnAt(const std::string& where) {
        // The spaces around the corner keep "80,10" from matching "580,10" or "80,130". The first
        // match wins, so of two pictures at the same corner the later one is not found, and a
        // corner nobody draws at gives an empty string.
        for (const std::string& call : paint())
            if (call.find(" " + where + " ") != std::string::npos || call.ends_with(" " + where))
                return call;
        return "";
    }
    // What the mouse and keys can change, in one line.
    std::string inputs() {
        std::string s = "switches=";
        // Counts down so that the digits stand as on the screen, with switch 7 and button 3
        // leftmost.
        for (int n = 7; n >= 0; --n)
            s += char('0' + target.localInputs[static_cast<std::size_t>(n)]);
        s += " buttons=";
        for (int k = 3; k >= 0; --k)
            s += char('0' + target.buttons[static_cast<std::size_t>(k)]);
        s += " einLS=" + std::to_string(target.einLS) +
             " position=" + std::to_string(target.position) +
             " knob=" + std::to_string(panel.inputs.joystickDX()) + "," +
             std::to_string(panel.inputs.joystickDY());
        return s;
    }
};

// Ending of a recorded text call drawn on the panel's background colour.
const char* const grey = " on 170,170,170";

TEST_F(PlantPanelTest, PaintsEverythingInOrderAtItsPlace) {
    std::vector<std::string> expected = {
        std::string("text 20,10 A1.0") + grey,
        "lampOff 80,10 62x62",
        std::string("text 20,90 Led7") + grey,
        std::string("text 520,90 Led0") + grey,
    };
    // Cells are 70 apart and start at 10, so i = 0 is Led7 and i = 7, at x = 500, is Led0. The bit
    // number falls as x grows.
    for (int i = 0; i < 8; ++i)
        expected.push_back("lampOff " + std::to_string(10 + 70 * i) + ",130 62x62");
    expected.push_back(std::string("text 20,200 Swt7") + grey);
    expected.push_back(std::string("text 520,200 Swt0") + grey);
    for (int i = 0; i < 8; ++i)
        expected.push_back("switchOff " + std::to_string(10 + 70 * i) + ",240 62x62");
    expected.push_back(std::string("text 300,310 Lampe3") + grey);
    expected.push_back(std::string("text 500,310 Lampe0") + grey);
    for (int i = 0; i < 4; ++i)
        expected.push_back("lampOff " + std::to_string(290 + 70 * i) + ",350 62x62");
    expected.push_back(std::string("text 300,420 Taste3") + grey);
    expected.push_back(std::string("text 500,420 Taste0") + grey);
    for (int i = 0; i < 4; ++i)
        expected.push_back("switchOff " + std::to_string(290 + 70 * i) + ",460 62x62");
    for (const char* more : {"sensorMark 630,63 24x12", "sensorMark 630,93 24x12",
                             "sensorMark 630,143 24x12", "sensorMark 630,264 24x12"})
        expected.push_back(more);
    for (const char* label : {"text 660,63 OptNS", "text 660,93 ElMag", "text 660,143 KapNS",
                              "text 630,245 IndNS", "text 620,338 EinLS"})
        expected.push_back(label + std::string(grey));
    expected.push_back("einLSClear 620,318 24x12");
    expected.push_back(std::string("text 670,338 Zylinder") + grey);
    expected.push_back(std::string("text 660,4 26.0cm") + grey);
    // The order matters where pictures overlap: the knob must follow its base and the carriage the
    // tube, or they would be painted over. At rest the knob's corner 77,417 puts its 22 pixel
    // picture around the centre 88,428.
    for (const char* more :
         {"display 10,310 71x33", "text 20,320 0.000 in 255,255,255", "joystickBase 10,350 156x156",
          "knob 77,417 22x22", "tubeTop 580,10 32x4", "tubeSegment 580,14 32x300",
          "tubeBottom 580,314 32x4", "arrowButtons 580,318 32x36", "carriage 580,14 32x12",
          "cylinder 670,270 42x62", "rod 676,272 30x4"})
        expected.push_back(more);
    EXPECT_EQ(paint(), expected);
    EXPECT_TRUE(shell.checks.empty()) << "nothing to sync while no flag changed";
}

TEST_F(PlantPanelTest, PaintShowsThePlantState) {
    target.localOutputs[8] = 1;      // A1.0
    target.localOutputs[0] = 1;      // Led0, the rightmost
    target.localInputs[7] = 1;       // Swt7, the leftmost
    target.digital1->outputs[0] = 1; // Lampe0
    target.buttons[3] = 1;           // Taste3
    target.einLS = 1;
    target.position = 2000000;
    target.stroke = 10000;
    target.displayValue = 12.3456f;
    // The knob's corner moves by the same offset: 77 - 5 = 72 and 417 + 7 = 424.
    panel.inputs.setJoystick(-5, 7);

    EXPECT_EQ(drawnAt("80,10"), "lampOn 80,10 62x62");
    EXPECT_EQ(drawnAt("500,130"), "lampOn 500,130 62x62");
    // The neighbour, Led1, stays dark, which shows that only the one output was picked up.
    EXPECT_EQ(drawnAt("430,130"), "lampOff 430,130 62x62");
    EXPECT_EQ(drawnAt("10,240"), "switchOn 10,240 62x62");
    EXPECT_EQ(drawnAt("500,350"), "lampOn 500,350 62x62");
    EXPECT_EQ(drawnAt("290,460"), "switchOn 290,460 62x62");
    EXPECT_EQ(drawnAt("620,318"), "einLSSet 620,318 24x12");
    EXPECT_EQ(drawnAt("660,4"), std::string("text 660,4 00.0cm") + grey);
    // The full stroke of 10000 moves the rod 44 pixels down, from 272 to 316.
    EXPECT_EQ(drawnAt("676,316"), "rod 676,316 30x4");
    EXPECT_EQ(drawnAt("20,320"), "text 20,320 12.346 in 255,255,255")
        << "light on the dark display";
    EXPECT_EQ(drawnAt("72,424"), "knob 72,424 22x22");
}

// The marks light as the plant's own update sets the signals; ElMag shows E1.0, which is 1
// unless an ejectable workpiece stands at the station.
TEST_F(PlantPanelTest, SensorMarksLightWhileTheirSignalIsOne) {
    struct Case {
        const char* what;
        int workpiece, position;
        const char* lit; // y of the marks lit, in order OptNS ElMag KapNS IndNS
    };
    const int markY[] = {63, 93, 143, 264};
    // Each row sets one workpiece flag and a position where the matching sensor sees it. "OE--"
    // means that the marks at y 63 and 93 are lit. The last row repeats the KapNS position without
    // a flag, so the position alone must not light the mark.
    for (Case c : {Case{"nothing seen", 0, 0, "-E--"}, Case{"OptNS", 1 << 4, 376954, "OE--"},
                   Case{"workpiece at the station", 1 << 0, 538271, "----"},
                   Case{"KapNS", 1 << 3, 936625, "-EK-"}, Case{"IndNS", 1 << 2, 1750617, "-E-I"},
                   Case{"not recognisable", 0, 936625, "-E--"}}) {
        target.workpiece = c.workpiece;
        target.position = c.position;
        // The signals are worked out here from workpiece and position; without this call the marks
        // would still show the row before.
        target.update();
        for (int i = 0; i < 4; ++i) {
            std::string where = "630," + std::to_string(markY[i]);
            std::string cell = c.lit[i] != '-' ? "sensorMarkLit " : "sensorMark ";
            EXPECT_EQ(drawnAt(where), cell + where + " 24x12") << c.what;
        }
    }
}

TEST_F(PlantPanelTest, HeightTextAndCarriageInBetween) {
    struct Case {
        int position;
        const char* height;
        int carriageY;
    };
    // The height falls from 26.0 to 0 over 2000000 steps while the carriage moves 288 pixels down
    // from y 14, fractions dropped. Position 1876923 gives 14 + 270 = 284, and 1999999 is still
    // 301, one pixel short of the end.
    for (Case c :
         {Case{0, "26.0cm", 14}, Case{1000000, "13.0cm", 158}, Case{1876923, "01.6cm", 284},
          Case{1999999, "00.0cm", 301}, Case{2000000, "00.0cm", 302}}) {
        target.position = c.position;
        EXPECT_EQ(drawnAt("660,4"), std::string("text 660,4 ") + c.height + grey) << c.position;
        // Searches all calls instead of using drawnAt, because at position 0 the tube segment
        // starts at the same corner 580,14 and would be found first.
        std::vector<std::string> calls = paint();
        std::string carriage = "carriage 580," + std::to_string(c.carriageY) + " 32x12";
        EXPECT_NE(std::find(calls.begin(), calls.end(), carriage), calls.end()) << c.position;
    }
}

// A click position and the complete input state expected after it, so a click that also changes
// something else fails the comparison.
struct Click {
    int x, y;
    const char* inputs; // after the click, from the state of the fixture
};

class ClickTest : public PlantPanelTest, public ::testing::WithParamInterface<Click> {};

TEST_P(ClickTest, HitsWhatLiesThere) {
    target.position = 1000000;
    // Reports the position just set by hand and then drops the report. Otherwise the click would
    // seem to repaint the carriage even where it hits nothing.
    panel.invalidateChanges();
    shell.areas.clear();
    std::string before = inputs();
    panel.mouseDown(GetParam().x, GetParam().y);
    EXPECT_EQ(inputs(), GetParam().inputs) << GetParam().x << "," << GetParam().y;
    // Holds both ways: a changed state without a repaint fails, and so does a repaint without a
    // change.
    EXPECT_EQ(shell.areas.empty(), inputs() == before)
        << "a repaint after every change, none without";
}

// The state before the click, expected again wherever the click misses or changes nothing.
const char* const rest = "switches=00000000 buttons=0000 einLS=0 position=1000000 knob=0,0";

// Rows come in pairs just inside and just outside an edge. Switches take x 10 to 569 and y 240 to
// 302 in cells of 70, so 79 still hits switch 7 and 80 hits switch 6. The arrows divide between y
// 335 and 336 and move the carriage by 70000 up or down. Joystick clicks count from the centre
// 88,428, so 120,460 gives 32,32, while the corner 166,506, which is 78 away both ways, ends at
// 0,66.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ClickTest,
    ::testing::Values(
        Click{10, 250, "switches=10000000 buttons=0000 einLS=0 position=1000000 knob=0,0"},
        Click{79, 250, "switches=10000000 buttons=0000 einLS=0 position=1000000 knob=0,0"},
        Click{80, 250, "switches=01000000 buttons=0000 einLS=0 position=1000000 knob=0,0"},
        Click{569, 250, "switches=00000001 buttons=0000 einLS=0 position=1000000 knob=0,0"},
        Click{570, 250, rest}, Click{5, 250, rest}, Click{9, 250, rest}, Click{10, 239, rest},
        Click{10, 240, "switches=10000000 buttons=0000 einLS=0 position=1000000 knob=0,0"},
        Click{10, 302, "switches=10000000 buttons=0000 einLS=0 position=1000000 knob=0,0"},
        Click{10, 303, rest},
        Click{300, 480, "switches=00000000 buttons=1000 einLS=0 position=1000000 knob=0,0"},
        Click{290, 460, "switches=00000000 buttons=1000 einLS=0 position=1000000 knob=0,0"},
        Click{290, 522, "switches=00000000 buttons=1000 einLS=0 position=1000000 knob=0,0"},
        Click{569, 480, "switches=00000000 buttons=0001 einLS=0 position=1000000 knob=0,0"},
        Click{289, 480, rest}, Click{570, 480, rest}, Click{290, 459, rest}, Click{290, 523, rest},
        Click{600, 320, "switches=00000000 buttons=0000 einLS=0 position=930000 knob=0,0"},
        Click{580, 335, "switches=00000000 buttons=0000 einLS=0 position=930000 knob=0,0"},
        Click{612, 336, "switches=00000000 buttons=0000 einLS=0 position=1070000 knob=0,0"},
        Click{600, 354, "switches=00000000 buttons=0000 einLS=0 position=1070000 knob=0,0"},
        Click{579, 320, rest}, Click{613, 320, rest}, Click{600, 317, rest}, Click{600, 355, rest},
        Click{88, 428, rest},
        Click{166, 506, "switches=00000000 buttons=0000 einLS=0 position=1000000 knob=0,66"},
        Click{10, 350, "switches=00000000 buttons=0000 einLS=0 position=1000000 knob=0,-66"},
        Click{10, 428, "switches=00000000 buttons=0000 einLS=0 position=1000000 knob=-66,0"},
        Click{120, 460, "switches=00000000 buttons=0000 einLS=0 position=1000000 knob=32,32"},
        Click{9, 428, rest}, Click{167, 428, rest}, Click{88, 349, rest},
        Click{620, 318, "switches=00000000 buttons=0000 einLS=1 position=1000000 knob=0,0"},
        Click{642, 330, "switches=00000000 buttons=0000 einLS=1 position=1000000 knob=0,0"},
        Click{619, 318, rest}, Click{643, 318, rest}, Click{620, 317, rest}, Click{620, 331, rest}),
    [](const auto& instance) {
        // Builds names such as at_10_250. Test names must be unique, so a position may appear only
        // once in the list.
        return "at_" + std::to_string(instance.param.x) + "_" + std::to_string(instance.param.y);
    });

TEST_F(PlantPanelTest, AClickedButtonReachesItsBusInput) {
    panel.mouseDown(300, 480);
    // The bus input follows the click at once, with no update of the plant in between, and a
    // second click at the same place takes it back.
    EXPECT_EQ(target.digital1->inputs[3], 1);
    panel.mouseDown(300, 480);
    EXPECT_EQ(target.digital1->inputs[3], 0);
}

TEST_F(PlantPanelTest, TheArrowButtonsDoNotMoveAStoppedCarriage) {
    target.position = 1000000;
    panel.mouseDown(620, 320); // EinLS on
    panel.mouseDown(600, 320);
    panel.mouseDown(600, 340);
    EXPECT_EQ(target.position, 1000000);
}

// The knob travels at most 66 pixels. In the corner the vertical part keeps that limit and nothing
// is left for the horizontal one. Screen y grows downwards but the axis grows upwards, so 66 below
// the centre reads -0.5, and the analog input gets -175.
TEST_F(PlantPanelTest, TheKnobInTheCornerEndsStraightBelowTheCentre) {
    panel.mouseDown(166, 506);
    EXPECT_EQ(target.joystickX, 0.0f);
    EXPECT_EQ(target.joystickY, -0.5f);
    EXPECT_EQ(target.analogIn3->value0, -175);
    EXPECT_EQ(drawnAt("77,483"), "knob 77,483 22x22");
}

TEST_F(PlantPanelTest, CursorKeysMoveTheKnobUpToItsLimit) {
    // One key press moves the knob by one pixel, so 66 presses reach the limit exactly.
    for (int i = 0; i < 66; ++i)
        panel.keyDown(PanelInputs::Key::Up);
    EXPECT_EQ(panel.inputs.joystickDY(), -66);
    // A copy of every area so far; comparing the whole list later shows that the four extra
    // presses added none.
    std::vector<Rect> moved = shell.areas;
    EXPECT_EQ(moved.back(), (Rect{77, 417 - 66, 22, 22})) << "where the knob is now";
    for (int i = 0; i < 4; ++i)
        panel.keyDown(PanelInputs::Key::Up);
    EXPECT_EQ(panel.inputs.joystickDY(), -66);
    EXPECT_EQ(target.analogIn3->value0, 175);
    EXPECT_EQ(shell.areas, moved) << "a knob at its limit repaints nothing";
    target.position = 500000;
    // Moves the carriage by the same 70000 as a click on the lower arrow.
    panel.keyDown(PanelInputs::Key::PageDown);
    EXPECT_EQ(target.position, 570000);
}

TEST_F(PlantPanelTest, TypingETwiceShowsTheGreenIndicatorAgain) {
    panel.typeChar('E');
    EXPECT_EQ(drawnAt("620,318"), "einLSSet 620,318 24x12");
    EXPECT_EQ(target.digital4->inputs[0], 1);
    panel.typeChar('E');
    EXPECT_EQ(target.einLS, 0);
    EXPECT_EQ(target.digital4->inputs[0], 0);
    EXPECT_EQ(drawnAt("620,318"), "einLSClear 620,318 24x12");
    // One repaint for each of the two changes; the paints done by drawnAt request none.
    EXPECT_EQ(shell.invalidations, 2);
    panel.typeChar('x');
    EXPECT_EQ(shell.invalidations, 2) << "other characters repaint nothing";
}

TEST_F(PlantPanelTest, CheckBoxesFollowAnEjection) {
    const Control auswerfbar{ControlKind::WorkpieceBox, 0};
    // Box 0 stands for bit 0 of the workpiece flags, hence the value 1.
    panel.clicked(auswerfbar);
    EXPECT_EQ(target.workpiece, 1);
    EXPECT_EQ(shell.invalidations, 1);
    EXPECT_TRUE(shell.checks.empty()) << "the mark is set by the paint, not by the click";
    paint();
    ASSERT_EQ(shell.checks.size(), 1u);
    EXPECT_EQ(shell.checks[0], std::pair(auswerfbar, true));

    // The workpiece stands at the station and the ejector rises.
    target.position = 540000;
    // Updates once with output 9 still at 0 and again with it at 1, so that the plant sees the
    // ejector rise while the workpiece is at the station.
    target.update();
    target.localOutputs[9] = 1;
    target.update();
    ASSERT_EQ(target.workpiece & 1, 0) << "the plant ejected it";
    paint();
    ASSERT_EQ(shell.checks.size(), 2u);
    EXPECT_EQ(shell.checks[1], std::pair(auswerfbar, false));
    // The panel remembers in shownFlags which flags it last passed on. Bit 0 is now clear there as
    // well, so another paint has nothing to send.
    paint();
    EXPECT_EQ(shell.checks.size(), 2u) << "only changes reach the boxes";
    EXPECT_EQ(panel.shownFlags, 0);
}

// Every draw call with its cell or text and where it lands; a text by its corner alone.
class PlacingCanvas : public Canvas {
public:
    // Compared by content and place together, so both a moved picture and a picture swapped in the
    // same spot count as different.
    struct Call {
        std::string what;
        Rect at;
        friend bool operator==(const Call&, const Call&) = default;
    };
    void text(int x, int y, std::string_view s, std::optional<Color>, Color) override {
        // Width and height stay 0 because the canvas is not told how large a text comes out; the
        // zero width also marks the call as a text later on.
        calls.push_back({"text " + std::string(s), {x, y, 0, 0}});
    }
    void sprite(const Rect& source, const Rect& d) override {
        const char* name = spriteCellName(source);
        // A source rectangle without a name is recorded as "?" instead of building a string from a
        // null pointer.
        calls.push_back({name ? name : "?", d});
    }
    std::vector<Call> calls;
};

// Edges may touch, so a rectangle lies inside itself, and a text of size 0 counts by its corner.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Whatever a paint draws differently after a change lies in a part handed to the shell (a
// changing text in its field), and every part handed over holds such a difference: then a
// partial repaint shows what a full one would, for no more than it costs. Seeded random
// changes of everything the panel shows, one to three at a time, as a running plant makes them.
TEST_F(PlantPanelTest, RepaintsExactlyThePartsThatLookDifferent) {
    // The fixed seed repeats the same changes in every run, so a failing step number can be
    // reproduced.
    std::mt19937 changes(25);
    auto pick = [&](int n) { return static_cast<int>(changes() % static_cast<unsigned>(n)); };
    auto bit = [&] { return pick(2); };
    auto paintCalls = [&] {
        PlacingCanvas canvas;
        panel.paint(canvas);
        return canvas.calls;
    };
    auto covered = [&](const PlacingCanvas::Call& call) {
        bool text = call.at.width == 0;
        // A text is accepted only in the height or display field. Its corner could also lie in
        // some other area that does not cover the rest of its letters.
        for (const Rect& area : shell.areas)
            if (inside(call.at, area) &&
                (!text || area == PlantPanel::heightField || area == PlantPanel::displayField))
                return true;
        return false;
    };
    int changedSteps = 0;
    for (int step = 0; step < 3000; ++step) {
        // Painted before the changes as the reference. This also brings the check boxes up to
        // date, so any flag difference later comes from this step.
        std::vector<PlacingCanvas::Call> before = paintCalls();
        int flagsBefore = target.workpiece;
        for (int n = 1 + pick(3); n > 0; --n) {
            switch (pick(14)) {
            case 0:
                target.localOutputs[static_cast<std::size_t>(pick(9))] = bit();
                break;
            case 1:
                // Index 8 goes beyond the eight switches to E1.0, which the ElMag mark shows.
                target.localInputs[static_cast<std::size_t>(pick(9))] = bit();
                break;
            case 2:
                target.digital1->outputs[static_cast<std::size_t>(pick(4))] = bit();
                break;
            case 3:
                target.buttons[static_cast<std::size_t>(pick(4))] = bit();
                break;
            case 4:
                target.digital4->inputs[static_cast<std::size_t>(2 + pick(2))] = bit();
                break;
            case 5:
                target.digital8->inputs[0] = bit();
                break;
            case 6:
                target.einLS = bit();
                break;
            case 7: // a step of the running carriage, or a jump
                // One time in four the carriage jumps anywhere in its range; otherwise it moves by
                // at most 10000 either way and is held at the ends.
                target.position = pick(4) == 0 ? pick(Target::positionMax + 1)
                                               : std::clamp(target.position + pick(20001) - 10000,
                                                            0, Target::positionMax);
                break;
            case 8:
                target.stroke = pick(Target::strokeMax + 1);
                break;
            case 9:
                target.displayValue = static_cast<float>(pick(20001) - 10000) / 1000;
                break;
            case 10:
                // Offsets up to 70 go past the limit of 66, so the limiting is exercised too.
                panel.inputs.setJoystick(pick(141) - 70, pick(141) - 70);
                break;
            case 11:
                // Goes to the inputs directly, since the panel's own keyDown would already report
                // the change before invalidateChanges is measured.
                panel.inputs.keyDown(PanelInputs::Key::Right);
                break;
            case 12:
                target.workpiece = static_cast<std::uint8_t>(pick(32));
                break;
            default:
                break; // a pass that changes nothing
            }
        }
        shell.areas.clear();
        bool reported = panel.invalidateChanges();
        std::vector<PlacingCanvas::Call> after = paintCalls();
        // Calls are compared by index, which works only if every paint makes the same number of
        // calls in the same order.
        ASSERT_EQ(before.size(), after.size());
        std::vector<bool> used(shell.areas.size(), false);
        for (std::size_t i = 0; i < after.size(); ++i) {
            if (before[i] == after[i]) continue;
            // The old place has to be covered as well as the new one, or a moved carriage or knob
            // would leave its former picture behind.
            for (const PlacingCanvas::Call& call : {before[i], after[i]})
                ASSERT_TRUE(covered(call)) << "step " << step << ": " << call.what << " at "
                                           << call.at.x << "," << call.at.y;
            // Marks each area that holds at least one changed call; an area left unmarked would be
            // a needless repaint.
            for (std::size_t a = 0; a < shell.areas.size(); ++a)
                for (const PlacingCanvas::Call& call : {before[i], after[i]})
                    if (inside(call.at, shell.areas[a])) used[a] = true;
        }
        if (target.workpiece != flagsBefore) {
            // The paint sets the check boxes; any part will do to get one.
            ASSERT_FALSE(shell.areas.empty()) << "step " << step << ": the workpiece flags";
            // An area requested only to get a paint for the check boxes may show no difference, so
            // the check for needless parts is left out for this step.
            continue;
        }
        for (std::size_t a = 0; a < used.size(); ++a)
            EXPECT_TRUE(used[a]) << "step " << step << ": part " << a << " shows no change";
        EXPECT_EQ(reported, !shell.areas.empty());
        if (reported) ++changedSteps;
    }
    // Some steps change nothing or write the value already there. The lower bound makes sure that
    // enough steps really put the checks above to work.
    EXPECT_GT(changedSteps, 2000) << "the changes must show";
}

TEST_F(PlantPanelTest, AnAreaButtonSelectsOnlyItself) {
    panel.clicked({ControlKind::AreaButton, 2});
    EXPECT_EQ(target.digital9->inputs[1], 1);
    std::vector<std::pair<Control, bool>> expected;
    // All four buttons are reported, the unselected ones as false, so a mark left from an earlier
    // choice is cleared.
    for (int m = 0; m < 4; ++m)
        expected.push_back({{ControlKind::AreaButton, m}, m == 2});
    EXPECT_EQ(shell.checks, expected);
    // The selection shows only in the shell's own controls, so no part of the painted panel needs
    // a repaint.
    EXPECT_EQ(shell.invalidations, 0);
}

} // namespace
} // namespace zok
