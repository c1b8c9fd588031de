/*
 * Draws the plant's panel from the values in Target and turns clicks, characters and keys into
 * changes of the inputs. The paint and the change tracking share the placement functions below, so
 * an area handed to the shell is the one the part is drawn in. After an input, invalidateChanges
 * compares the plant with shown_ and asks for the changed areas; the shell's paint then draws the
 * current values. The workpiece boxes follow the flags only during a paint.
 */
#include "app/PlantPanel.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "app/SpriteSheet.h"
#include "core/Portable.h"
#include "plant/Target.h"

namespace zok {

namespace {

constexpr Color textBackground{170, 170, 170};
constexpr Color textInk{0, 0, 0};
// Light digits: black ones on the dark display were hard to read.
constexpr Color displayInk{255, 255, 255};
constexpr int lampSize = 62;
// Sprites 62 wide at a step of 70 leave gaps of 8 pixels. mouseDown divides by the same step, so a
// click in a gap counts for the part to its left.
constexpr int columnStep = 70;

constexpr Control workpieceBox(int b) {
    return {ControlKind::WorkpieceBox, b};
}
constexpr Control areaButton(int m) {
    return {ControlKind::AreaButton, m};
}

// The first entry must stay the workpiece group, because workpieceGroup takes its rectangle from
// index 0.
constexpr std::array controlTable{
    PlantPanel::ControlLayout{{ControlKind::Group, 0}, "Werkstück", {575, 395, 160, 120}, false},
    PlantPanel::ControlLayout{workpieceBox(0), "auswerfbar", {580, 410, 150, 20}, false},
    PlantPanel::ControlLayout{workpieceBox(1), "GlasLS erkennbar", {580, 430, 150, 20}, false},
    PlantPanel::ControlLayout{workpieceBox(2), "IndNS erkennbar", {580, 450, 150, 20}, false},
    PlantPanel::ControlLayout{workpieceBox(3), "KapNS erkennbar", {580, 470, 150, 20}, false},
    PlantPanel::ControlLayout{workpieceBox(4), "OptNS erkennbar", {580, 490, 150, 20}, false},
    PlantPanel::ControlLayout{{ControlKind::Group, 1}, "Sonar", {175, 305, 110, 100}, false},
    PlantPanel::ControlLayout{areaButton(0), "aus", {180, 320, 100, 20}, true},
    PlantPanel::ControlLayout{areaButton(1), "Bereich 1", {180, 340, 100, 20}, false},
    PlantPanel::ControlLayout{areaButton(2), "Bereich 2", {180, 360, 100, 20}, false},
    PlantPanel::ControlLayout{areaButton(3), "Bereich 3", {180, 380, 100, 20}, false},
};

void label(Canvas& c, int x, int y, const char* s) {
    c.text(x, y, s, textBackground, textInk);
}

const Rect& lamp(int on) {
    return on != 0 ? sprite::lampOn : sprite::lampOff;
}
const Rect& lever(int on) {
    return on != 0 ? sprite::switchOn : sprite::switchOff;
}

// Where the changing parts stand: the paint and the change tracking both place them here.
constexpr Rect localLamp{80, 10, lampSize, lampSize}; // A1.0
constexpr Rect ledAt(int i) {                         // i = 0: Led7, the leftmost
    return {10 + columnStep * i, 130, lampSize, lampSize};
}
constexpr Rect switchAt(int i) { // i = 0: Swt7
    return {10 + columnStep * i, 240, lampSize, lampSize};
}
constexpr Rect busLampAt(int i) { // i = 0: Lampe3
    return {290 + columnStep * i, 350, lampSize, lampSize};
}
constexpr Rect buttonAt(int i) { // i = 0: Taste3
    return {290 + columnStep * i, 460, lampSize, lampSize};
}
// The index must be 0 to 3, in the order in which sensorSignals returns its values.
constexpr Rect markAt(int i) { // OptNS, ElMag, KapNS, IndNS
    constexpr int markY[] = {63, 93, 143, 264};
    return {630, markY[i], 24, 12};
}
constexpr Rect einLSIndicator{620, 318, 24, 12};
// At offset 0 the knob's centre is (77 + 11, 417 + 11) = (88, 428), the centre of the joystick
// base and the point mouseDown subtracts.
constexpr Rect knobAt(int dx, int dy) {
    return {77 + dx, 417 + dy, 22, 22};
}
// Position 0 gives y = 14, the top of the tube segment; positionMax gives 302, so the carriage, 12
// high, ends at 314 where the tube's bottom begins. The cast drops fractions, so neighbouring
// positions can share a pixel row.
constexpr Rect carriageAt(int position) {
    return {580, 14 + static_cast<int>(position / static_cast<double>(Target::positionMax) * 288),
            32, 12};
}
constexpr Rect rodAt(int stroke) {
    return {676, 272 + static_cast<int>(stroke / static_cast<double>(Target::strokeMax) * 44), 30,
            4};
}
constexpr Rect workpieceGroup = controlTable[0].rect;

// OptNS, ElMag (the station's E1.0), KapNS, IndNS: lit while the signal is 1.
std::array<int, 4> sensorSignals(const Target& t) {
    return {t.digital4->inputs[3], t.localInputs[8], t.digital4->inputs[2], t.digital8->inputs[0]};
}

// The height runs against the position: 0 gives 26.0cm, positionMax gives 00.0cm, and four fifths
// of the way gives 05.2cm. The array starts zeroed so that track can compare whole arrays,
// including the bytes after the text.
std::array<char, 16> heightText(int position) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%04.1fcm",
                  (Target::positionMax - position) / static_cast<double>(Target::positionMax) *
                      26.0);
    return text;
}

} // namespace

PlantPanel::PlantPanel(Target& target, Shell& shell)
    : inputs(target), target_(target), shell_(shell) {
    // This matches the position 0 that shown_ starts with. If the plant also stands at 0, track
    // skips the height, and an empty text here would cause a needless repaint at the first
    // movement.
    shown_.height = heightText(0);
    // Without report the shell is not called during construction. The plant's digital slaves are
    // read here already, so they must exist before the panel does.
    track(false); // the first paint shows everything anyway
}

std::span<const PlantPanel::ControlLayout> PlantPanel::controls() {
    return controlTable;
}

void PlantPanel::paint(Canvas& c) {
    // The values come from the plant, not from shown_, so a paint the panel did not ask for is up
    // to date too.
    const Target& t = target_;

    label(c, 20, 10, "A1.0");
    c.sprite(lamp(t.localOutputs[8]), localLamp);

    label(c, 20, 90, "Led7");
    label(c, 520, 90, "Led0");
    // Index 7 - i puts the highest bit leftmost; track pairs values and places in the same way.
    for (int i = 0; i < 8; ++i)
        c.sprite(lamp(t.localOutputs[static_cast<std::size_t>(7 - i)]), ledAt(i));

    label(c, 20, 200, "Swt7");
    label(c, 520, 200, "Swt0");
    for (int i = 0; i < 8; ++i)
        c.sprite(lever(t.localInputs[static_cast<std::size_t>(7 - i)]), switchAt(i));

    label(c, 300, 310, "Lampe3");
    label(c, 500, 310, "Lampe0");
    for (int i = 0; i < 4; ++i)
        c.sprite(lamp(t.digital1->outputs[static_cast<std::size_t>(3 - i)]), busLampAt(i));

    label(c, 300, 420, "Taste3");
    label(c, 500, 420, "Taste0");
    for (int i = 0; i < 4; ++i)
        c.sprite(lever(t.buttons[static_cast<std::size_t>(3 - i)]), buttonAt(i));

    const std::array<int, 4> sensors = sensorSignals(t);
    for (int i = 0; i < 4; ++i)
        c.sprite(sensors[static_cast<std::size_t>(i)] != 0 ? sprite::sensorMarkLit
                                                           : sprite::sensorMark,
                 markAt(i));
    label(c, 660, 63, "OptNS");
    label(c, 660, 93, "ElMag");
    label(c, 660, 143, "KapNS");
    label(c, 630, 245, "IndNS");

    label(c, 620, 338, "EinLS");
    c.sprite(t.einLS != 0 ? sprite::einLSSet : sprite::einLSClear, einLSIndicator);
    label(c, 670, 338, "Zylinder");

    label(c, heightField.x, 4, heightText(t.position).data());

    c.sprite(sprite::display, {10, 310, 71, 33});
    // The value is four bytes wide, as the bit comparison in track requires; the longest such
    // float prints as 44 characters with three decimals, so it fits.
    char value[64];
    std::snprintf(value, sizeof value, "%0.3f", static_cast<double>(t.displayValue));
    c.text(20, 320, value, std::nullopt, displayInk);

    c.sprite(sprite::joystickBase, {10, 350, 156, 156});
    // Parts that move are drawn after their background, here the joystick base, or it would cover
    // them.
    c.sprite(sprite::knob, knobAt(inputs.joystickDX(), inputs.joystickDY()));

    c.sprite(sprite::tubeTop, {580, 10, 32, 4});
    c.sprite(sprite::tubeSegment, {580, 14, 32, 300});
    c.sprite(sprite::tubeBottom, {580, 314, 32, 4});
    c.sprite(sprite::arrowButtons, {580, 318, 32, 36});
    c.sprite(sprite::carriage, carriageAt(t.position));

    c.sprite(sprite::cylinder, {670, 270, 42, 62});
    c.sprite(sprite::rod, rodAt(t.stroke));

    // This is the only call that brings the boxes up to the flags, which is why track requests a
    // repaint of the workpiece group when they change.
    syncCheckBoxes();
}

bool PlantPanel::invalidateChanges() {
    return track(true);
}

// Updates shown_ whether or not the shell is told, so each change is reported once.
bool PlantPanel::track(bool report) {
    const Target& t = target_;
    bool changed = false;
    auto repaint = [&](const Rect& area) {
        changed = true;
        if (report) shell_.invalidateArea(area);
    };
    // A part that stays in its place.
    auto still = [&](int& shown, int now, const Rect& area) {
        if (shown == now) return;
        shown = now;
        repaint(area);
    };
    // A part that moves: where it was and where it is now.
    auto moving = [&](const Rect& before, const Rect& after) {
        // Equal rectangles mean that the value changed by less than a pixel, and nothing needs a
        // repaint. Otherwise the old place is repainted too, or the old image would remain there.
        if (before == after) return;
        repaint(before);
        repaint(after);
    };

    still(shown_.leds[8], t.localOutputs[8], localLamp);
    for (int i = 0; i < 8; ++i) {
        std::size_t n = static_cast<std::size_t>(7 - i);
        still(shown_.leds[n], t.localOutputs[n], ledAt(i));
        still(shown_.switches[n], t.localInputs[n], switchAt(i));
    }
    for (int i = 0; i < 4; ++i) {
        std::size_t k = static_cast<std::size_t>(3 - i);
        still(shown_.lamps[k], t.digital1->outputs[k], busLampAt(i));
        still(shown_.buttons[k], t.buttons[k], buttonAt(i));
    }
    const std::array<int, 4> sensors = sensorSignals(t);
    for (std::size_t i = 0; i < 4; ++i)
        still(shown_.sensors[i], sensors[i], markAt(static_cast<int>(i)));
    still(shown_.einLS, t.einLS, einLSIndicator);

    if (t.position != shown_.position) {
        // The old place is computed from shown_, so this must come before shown_.position is
        // overwritten; the knob and the rod below keep the same order.
        moving(carriageAt(shown_.position), carriageAt(t.position));
        shown_.position = t.position;
        // The text changes only every 0.013 mm of travel: formatted only when the carriage moved.
        std::array<char, 16> height = heightText(t.position);
        if (height != shown_.height) {
            shown_.height = height;
            repaint(heightField);
        }
    }
    // By its bits: a NaN is then a value like any other.
    if (const auto display = bitCast<std::uint32_t>(t.displayValue); display != shown_.display) {
        // Compared as a float, a NaN would differ from itself and ask for a repaint at every tick.
        shown_.display = display;
        repaint(displayField);
    }
    if (inputs.joystickDX() != shown_.knobDX || inputs.joystickDY() != shown_.knobDY) {
        moving(knobAt(shown_.knobDX, shown_.knobDY),
               knobAt(inputs.joystickDX(), inputs.joystickDY()));
        shown_.knobDX = inputs.joystickDX();
        shown_.knobDY = inputs.joystickDY();
    }
    if (t.stroke != shown_.stroke) {
        moving(rodAt(shown_.stroke), rodAt(t.stroke));
        shown_.stroke = t.stroke;
    }
    // The paint brings the check boxes up to the flags.
    still(shown_.workpiece, t.workpiece, workpieceGroup);
    return changed;
}

// The plant may change the flags itself (an ejection clears bit 0); the boxes follow here.
void PlantPanel::syncCheckBoxes() {
    int flags = target_.workpiece;
    for (int b = 0; b < 5; ++b) {
        int bit = 1 << b;
        // Only boxes whose bit changed are set: when the flags go from 3 to 2, only box 0 is
        // cleared. Bits above 4 have no box.
        if ((flags & bit) != (shownFlags & bit))
            shell_.setChecked(workpieceBox(b), (flags & bit) != 0);
    }
    shownFlags = flags;
}

void PlantPanel::mouseDown(int x, int y) {
    if (y >= 240 && y <= 302 && x <= 570) {
        int n = x - 10;
        // A negative n must go before the division, which rounds toward zero: -5 / 70 is 0 and
        // would switch Swt7. The upper limit keeps the quotient at 7 or less.
        if (n < 0 || n > 559) return;
        // The character names the switch under the mouse: x = 220 gives n = 210, column 3 and so
        // '4'.
        typeChar(static_cast<char>('7' - n / columnStep));
    }
    if (y >= 460 && y <= 522 && x >= 290 && x <= 570) {
        int n = x - 290;
        if (n > 279) return;
        // The four buttons run from 'D' at Taste3 to 'A' at Taste0: x = 430 gives n = 140, column
        // 2 and so 'B'.
        typeChar(static_cast<char>('D' - n / columnStep));
    }
    if (x >= 580 && x <= 612 && y >= 318 && y <= 354) {
        // The arrow sprite is 36 high from y = 318: its upper 18 rows move up, the rest down.
        if (y <= 335)
            inputs.moveUp();
        else
            inputs.moveDown();
        invalidateChanges();
        return;
    }
    if (x >= 10 && x <= 166 && y >= 350 && y <= 506) {
        // The base is 156 pixels wide and high, so the offsets passed on run from -78 to 78 on
        // both axes.
        inputs.setJoystick(x - 88, y - 428);
        invalidateChanges();
    }
    if (x >= 620 && x <= 642 && y >= 318 && y <= 330) typeChar('E');
}

void PlantPanel::typeChar(char c) {
    // Clicks on switches and buttons arrive here as well, so mouse and keyboard take the same
    // path.
    if (inputs.typeChar(c)) invalidateChanges();
}

void PlantPanel::keyDown(PanelInputs::Key key) {
    if (inputs.keyDown(key)) invalidateChanges();
}

void PlantPanel::clicked(Control control) {
    switch (control.kind) {
    case ControlKind::WorkpieceBox:
        inputs.toggleWorkpiece(control.index);
        invalidateChanges();
        break;
    case ControlKind::AreaButton:
        inputs.selectArea(control.index);
        // All four buttons are set, so exactly the chosen one is on. The paint draws nothing of
        // the selection itself, so no area is invalidated.
        for (int m = 0; m < 4; ++m)
            shell_.setChecked(areaButton(m), m == control.index);
        break;
    case ControlKind::Group:
        break;
    }
}

} // namespace zok
