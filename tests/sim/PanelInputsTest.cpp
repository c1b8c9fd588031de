/*
 * Drives the panel through joystick offsets, keys, typed characters and area or workpiece choices,
 * then checks both the panel's own state and what arrives in the target's fields and bus inputs.
 * Each test gets a fresh clock, random source, target and panel, so toggles start from the off
 * state. Many checks apply an input twice or in sequence, because toggles, knob steps and carriage
 * moves build on the state left by the call before.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Clock.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"
#include "sim/PanelInputs.h"

namespace zok {
namespace {

class PanelInputsTest : public ::testing::Test {
protected:
    void SetUp() override { clock.manualClock = 0; }

    // The order matters: target is built from references to clock and random, and panel from
    // target, so each must be declared after what it refers to.
    Clock clock;
    BusRandom random;
    Target target{clock, random};
    PanelInputs panel{target};
};

TEST_F(PanelInputsTest, JoystickRuleClampsThenPullsTheHorizontalOffsetIn) {
    struct Case {
        int dx, dy, wantDX, wantDY;
    };
    // The vertical offset is clamped to 66 and kept; the horizontal one then shrinks until dx² +
    // dy² is at most 66² = 4356. For 50, 50 a dx of 44 still gives 4436, so 43 is taken.
    const Case cases[] = {
        {0, 0, 0, 0},
        {78, 78, 0, 66}, // a click at the square's corner lands straight below the centre
        {-100, 0, -66, 0},
        {0, -67, 0, -66},
        {50, 50, 43, 50}, // 43² + 50² = 4349 is the first point inside the circle
        {-50, -50, -43, -50},
        {46, 47, 46, 47}, // inside already: 2116 + 2209 = 4325
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        panel.setJoystick(c.dx, c.dy);
        EXPECT_EQ(panel.joystickDX(), c.wantDX);
        EXPECT_EQ(panel.joystickDY(), c.wantDY);
    }
}

TEST_F(PanelInputsTest, JoystickReachesThePlant) {
    panel.setJoystick(78, 78);
    EXPECT_FLOAT_EQ(target.joystickX, 0.0f);
    // The plant's vertical axis points the other way: offset 66 becomes -66 / 132 = -0.5, and -0.5
    // / 0.0028571428 gives the -175 in value0.
    EXPECT_FLOAT_EQ(target.joystickY, -0.5f);
    EXPECT_EQ(target.analogIn3->value0, -175);
    EXPECT_EQ(target.analogIn3->value1, 0);
}

TEST_F(PanelInputsTest, CursorKeysStepTheKnobWithinTheCircle) {
    // More presses than the 66 steps to the rim: the surplus ones are still accepted but move
    // nothing.
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(panel.keyDown(PanelInputs::Key::Up));
    EXPECT_EQ(panel.joystickDY(), -66);
    EXPECT_EQ(panel.joystickDX(), 0);
    // On the rim straight above the centre there is no room to the side.
    panel.keyDown(PanelInputs::Key::Right);
    EXPECT_EQ(panel.joystickDX(), 0);
    panel.keyDown(PanelInputs::Key::Down);
    panel.keyDown(PanelInputs::Key::Left);
    EXPECT_EQ(panel.joystickDX(), -1);
    EXPECT_EQ(panel.joystickDY(), -65);
    // About -2.65, which the cast truncates toward zero to -2.
    EXPECT_EQ(target.analogIn3->value1, static_cast<int>(-1.0f / 132 / 0.0028571428f));
}

TEST_F(PanelInputsTest, TypedCharacters) {
    for (char c = '0'; c <= '7'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        const auto n = static_cast<std::size_t>(c - '0');
        EXPECT_TRUE(panel.typeChar(c));
        EXPECT_EQ(target.localInputs[n], 1);
        panel.typeChar(c);
        EXPECT_EQ(target.localInputs[n], 0);
    }
    for (char c : std::string("ABCDabcd")) {
        SCOPED_TRACE(std::string(1, c));
        // Upper and lower case share an index: 'b' - 'A' is 33, and 33 % 32 is 1, as for 'B'.
        const auto k = static_cast<std::size_t>((c - 'A') % 32);
        EXPECT_TRUE(panel.typeChar(c));
        EXPECT_NE(target.buttons[k], 0);
        EXPECT_EQ(target.digital1->inputs[k], 1);
        panel.typeChar(c);
        EXPECT_EQ(target.buttons[k], 0);
        EXPECT_EQ(target.digital1->inputs[k], 0);
    }
    for (char c : std::string("89FfZ +-\n")) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_FALSE(panel.typeChar(c));
    }
    // Covers both the paired toggles and the rejected characters: none may leave an input set.
    EXPECT_EQ(target.localInputs, (std::array<int, 9>{}));
    EXPECT_EQ(target.buttons, (std::array<int, 4>{}));
    EXPECT_EQ(target.einLS, 0);
}

TEST_F(PanelInputsTest, EinLSTypedTwiceIsAsBefore) {
    EXPECT_TRUE(panel.typeChar('E'));
    EXPECT_NE(target.einLS, 0);
    EXPECT_EQ(target.digital4->inputs[0], 1);
    EXPECT_TRUE(panel.typeChar('e'));
    EXPECT_EQ(target.einLS, 0);
    EXPECT_EQ(target.digital4->inputs[0], 0);
}

TEST_F(PanelInputsTest, ArrowButtonsAndPageKeysMoveTheCarriageUnlessEinLS) {
    panel.moveDown();
    EXPECT_EQ(target.position, 70000);
    EXPECT_TRUE(panel.keyDown(PanelInputs::Key::PageDown));
    EXPECT_EQ(target.position, 140000);
    EXPECT_TRUE(panel.keyDown(PanelInputs::Key::PageUp));
    panel.moveUp();
    // One step more than the way back: 140000, 70000, 0, then the position stays at 0.
    panel.moveUp();
    EXPECT_EQ(target.position, 0);
    panel.toggleEinLS();
    panel.moveDown();
    panel.keyDown(PanelInputs::Key::PageDown);
    EXPECT_EQ(target.position, 0);
}

TEST_F(PanelInputsTest, AreaSelectionAndWorkpieceBits) {
    EXPECT_EQ(panel.area(), 0);
    panel.selectArea(3);
    EXPECT_EQ(panel.area(), 3);
    // Area n sets only input n - 1, and area 0 clears them all.
    EXPECT_EQ(target.digital9->inputs, (std::array<int, 4>{0, 0, 1, 0}));
    panel.selectArea(1);
    EXPECT_EQ(target.digital9->inputs, (std::array<int, 4>{1, 0, 0, 0}));
    panel.selectArea(4); // no such radio button
    EXPECT_EQ(panel.area(), 1);
    panel.selectArea(0);
    EXPECT_EQ(target.digital9->inputs, (std::array<int, 4>{}));

    panel.toggleWorkpiece(0);
    panel.toggleWorkpiece(4);
    // The argument is a bit index, so 0 and 4 give 1 + 16, and toggling 0 again leaves 16.
    EXPECT_EQ(target.workpiece, 0b10001);
    panel.toggleWorkpiece(0);
    EXPECT_EQ(target.workpiece, 0b10000);
}

} // namespace
} // namespace zok
