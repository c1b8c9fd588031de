#include "app/PlantPanel.h"

#include <array>
#include <cstdio>

#include "app/SpriteSheet.h"
#include "plant/Target.h"

namespace zok {

namespace {

constexpr Color textBackground{170, 170, 170};
constexpr Color textInk{0, 0, 0};
// Light digits: black ones on the dark display were hard to read.
constexpr Color displayInk{255, 255, 255};
constexpr int lampSize = 62;
constexpr int columnStep = 70;

constexpr Control workpieceBox(int b) {
    return {ControlKind::WorkpieceBox, b};
}
constexpr Control areaButton(int m) {
    return {ControlKind::AreaButton, m};
}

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

} // namespace

PlantPanel::PlantPanel(Target& target, Shell& shell)
    : inputs(target), target_(target), shell_(shell) {}

std::span<const PlantPanel::ControlLayout> PlantPanel::controls() {
    return controlTable;
}

void PlantPanel::paint(Canvas& c) {
    const Target& t = target_;

    label(c, 20, 10, "A1.0");
    c.sprite(lamp(t.localOutputs[8]), {80, 10, lampSize, lampSize});

    label(c, 20, 90, "Led7");
    label(c, 520, 90, "Led0");
    for (int i = 0; i < 8; ++i)
        c.sprite(lamp(t.localOutputs[static_cast<std::size_t>(7 - i)]),
                 {10 + columnStep * i, 130, lampSize, lampSize});

    label(c, 20, 200, "Swt7");
    label(c, 520, 200, "Swt0");
    for (int i = 0; i < 8; ++i)
        c.sprite(lever(t.localInputs[static_cast<std::size_t>(7 - i)]),
                 {10 + columnStep * i, 240, lampSize, lampSize});

    label(c, 300, 310, "Lampe3");
    label(c, 500, 310, "Lampe0");
    for (int i = 0; i < 4; ++i)
        c.sprite(lamp(t.digital1->outputs[static_cast<std::size_t>(3 - i)]),
                 {290 + columnStep * i, 350, lampSize, lampSize});

    label(c, 300, 420, "Taste3");
    label(c, 500, 420, "Taste0");
    for (int i = 0; i < 4; ++i)
        c.sprite(lever(t.buttons[static_cast<std::size_t>(3 - i)]),
                 {290 + columnStep * i, 460, lampSize, lampSize});

    // OptNS, ElMag (the station's E1.0), KapNS, IndNS: lit while the signal is 1.
    const int sensors[] = {t.digital4->inputs[3], t.localInputs[8], t.digital4->inputs[2],
                           t.digital8->inputs[0]};
    const int markY[] = {63, 93, 143, 264};
    for (int i = 0; i < 4; ++i)
        c.sprite(sensors[i] != 0 ? sprite::sensorMarkLit : sprite::sensorMark,
                 {630, markY[i], 24, 12});
    label(c, 660, 63, "OptNS");
    label(c, 660, 93, "ElMag");
    label(c, 660, 143, "KapNS");
    label(c, 630, 245, "IndNS");

    label(c, 620, 338, "EinLS");
    c.sprite(t.einLS != 0 ? sprite::einLSSet : sprite::einLSClear, {620, 318, 24, 12});
    label(c, 670, 338, "Zylinder");

    char height[32];
    std::snprintf(height, sizeof height, "%04.1fcm",
                  (Target::positionMax - t.position) / static_cast<double>(Target::positionMax) *
                      26.0);
    label(c, 660, 4, height);

    c.sprite(sprite::display, {10, 310, 71, 33});
    char value[64];
    std::snprintf(value, sizeof value, "%0.3f", static_cast<double>(t.displayValue));
    c.text(20, 320, value, std::nullopt, displayInk);

    c.sprite(sprite::joystickBase, {10, 350, 156, 156});
    c.sprite(sprite::knob, {77 + inputs.joystickDX(), 417 + inputs.joystickDY(), 22, 22});

    c.sprite(sprite::tubeTop, {580, 10, 32, 4});
    c.sprite(sprite::tubeSegment, {580, 14, 32, 300});
    c.sprite(sprite::tubeBottom, {580, 314, 32, 4});
    c.sprite(sprite::arrowButtons, {580, 318, 32, 36});
    int carriageY =
        14 + static_cast<int>(t.position / static_cast<double>(Target::positionMax) * 288);
    c.sprite(sprite::carriage, {580, carriageY, 32, 12});

    c.sprite(sprite::cylinder, {670, 270, 42, 62});
    int rodY = 272 + static_cast<int>(t.stroke / static_cast<double>(Target::strokeMax) * 44);
    c.sprite(sprite::rod, {676, rodY, 30, 4});

    syncCheckBoxes();
}

// The plant may change the flags itself (an ejection clears bit 0); the boxes follow here.
void PlantPanel::syncCheckBoxes() {
    int flags = target_.workpiece;
    for (int b = 0; b < 5; ++b) {
        int bit = 1 << b;
        if ((flags & bit) != (shownFlags & bit))
            shell_.setChecked(workpieceBox(b), (flags & bit) != 0);
    }
    shownFlags = flags;
}

void PlantPanel::mouseDown(int x, int y) {
    if (y >= 240 && y <= 302 && x <= 570) {
        int n = x - 10;
        if (n < 0 || n > 559) return;
        typeChar(static_cast<char>('7' - n / columnStep));
    }
    if (y >= 460 && y <= 522 && x >= 290 && x <= 570) {
        int n = x - 290;
        if (n > 279) return;
        typeChar(static_cast<char>('D' - n / columnStep));
    }
    if (x >= 580 && x <= 612 && y >= 318 && y <= 354) {
        if (y <= 335)
            inputs.moveUp();
        else
            inputs.moveDown();
        shell_.invalidate();
        return;
    }
    if (x >= 10 && x <= 166 && y >= 350 && y <= 506) {
        inputs.setJoystick(x - 88, y - 428);
        shell_.invalidate();
    }
    if (x >= 620 && x <= 642 && y >= 318 && y <= 330) typeChar('E');
}

void PlantPanel::typeChar(char c) {
    if (inputs.typeChar(c)) shell_.invalidate();
}

void PlantPanel::keyDown(PanelInputs::Key key) {
    if (inputs.keyDown(key)) shell_.invalidate();
}

void PlantPanel::clicked(Control control) {
    switch (control.kind) {
    case ControlKind::WorkpieceBox:
        inputs.toggleWorkpiece(control.index);
        shell_.invalidate();
        break;
    case ControlKind::AreaButton:
        inputs.selectArea(control.index);
        for (int m = 0; m < 4; ++m)
            shell_.setChecked(areaButton(m), m == control.index);
        break;
    case ControlKind::Group:
        break;
    }
}

} // namespace zok
