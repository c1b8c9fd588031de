/*
 * Turns panel input into calls on the plant and keeps the joystick position and the selected area
 * for reading back. Typed characters and keys end in the same toggle, move and joystick methods
 * that callers can use directly.
 */
#include "sim/PanelInputs.h"

#include <algorithm>

#include "plant/Target.h"

namespace zok {

void PanelInputs::setJoystick(int dx, int dy) {
    dx = std::clamp(dx, -joystickLimit, joystickLimit);
    // This clamp also guarantees that the loop below ends: dy * dy is at most 4356, so dx = 0
    // fits. (50, 50) becomes (43, 50), since 43 * 43 + 50 * 50 = 4349.
    dy = std::clamp(dy, -joystickLimit, joystickLimit);
    // Only the horizontal offset gives way, so a corner click lands on the vertical axis.
    while (dx * dx + dy * dy > joystickRadiusSquared)
        dx += dx > 0 ? -1 : 1;
    dx_ = dx;
    dy_ = dy;
    target_.setJoystick(dx, dy);
}

bool PanelInputs::typeChar(char c) {
    if (c >= '0' && c <= '7') {
        toggleSwitch(c - '0');
        return true;
    }
    // Lower case works like upper case, as it does for EinLS.
    if (c >= 'a' && c <= 'd') c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'D') {
        toggleButton(c - 'A');
        return true;
    }
    if (c == 'e' || c == 'E') {
        toggleEinLS();
        return true;
    }
    return false;
}

bool PanelInputs::keyDown(Key key) {
    switch (key) {
    case Key::PageUp:
        moveUp();
        return true;
    case Key::PageDown:
        moveDown();
        return true;
    case Key::Left:
        setJoystick(dx_ - 1, dy_);
        return true;
    case Key::Up:
        setJoystick(dx_, dy_ - 1);
        return true;
    case Key::Right:
        setJoystick(dx_ + 1, dy_);
        return true;
    case Key::Down:
        // The step starts from the stored, already limited position. On the rim it can cost
        // horizontal offset: (43, 50) becomes (41, 51).
        setJoystick(dx_, dy_ + 1);
        return true;
    }
    return false;
}

void PanelInputs::toggleSwitch(int n) {
    target_.toggleSwitch(n);
}

void PanelInputs::toggleButton(int k) {
    target_.toggleButton(k);
}

void PanelInputs::toggleEinLS() {
    target_.toggleEinLS();
}

void PanelInputs::toggleWorkpiece(int bit) {
    target_.toggleWorkpiece(bit);
}

void PanelInputs::selectArea(int m) {
    // A number out of range leaves both the stored area and the plant as they were.
    if (m < 0 || m > 3) return;
    area_ = m;
    target_.setArea(m);
}

void PanelInputs::moveUp() {
    target_.move(moveTicks, -moveSpeed);
}

void PanelInputs::moveDown() {
    target_.move(moveTicks, moveSpeed);
}

} // namespace zok
