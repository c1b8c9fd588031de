#pragma once

namespace zok {

class Target;

// The plant panel's input rules without any toolkit: what typed characters, cursor and page
// keys, the joystick, the arrow buttons, the area radio buttons and the workpiece check boxes
// do to the plant. The desktop panel and the CLI both go through here.
//
// Operations that return bool answer "repaint?": true when the panel repaints after them.
class PanelInputs {
public:
    explicit PanelInputs(Target& target) : target_(target) {}

    static constexpr int joystickLimit = 66;              // pixels from the centre
    static constexpr int joystickRadiusSquared = 66 * 66; // 4356
    static constexpr unsigned moveTicks = 1000;           // one arrow click or page key
    static constexpr float moveSpeed = 10.0f;

    enum class Key { PageUp, PageDown, Left, Up, Right, Down };

    int joystickDX() const noexcept { return dx_; }
    int joystickDY() const noexcept { return dy_; }
    // The area radio button last selected (0 "aus", 1..3 "Bereich 1".."Bereich 3").
    int area() const noexcept { return area_; }

    // The joystick rule: clamps each offset to -66..66, pulls the horizontal offset toward 0
    // until the knob lies within the circle, and hands the result to the plant.
    void setJoystick(int dx, int dy);

    // '0'..'7' switch, 'A'..'D' (and 'a'..'d') push button, 'e'/'E' EinLS; others ignored.
    bool typeChar(char c);
    bool keyDown(Key key);

    void toggleSwitch(int n); // 0..7
    void toggleButton(int k); // 0..3
    void toggleEinLS();
    void toggleWorkpiece(int bit); // 0..4
    // No repaint follows a radio button.
    void selectArea(int m); // 0..3
    // The arrow buttons beside the axis: 1000 ticks at speed -10 (up) or +10 (down).
    void moveUp();
    void moveDown();

private:
    Target& target_;
    int dx_ = 0;
    int dy_ = 0;
    int area_ = 0;
};

} // namespace zok
