#pragma once
#include <span>

#include "app/Canvas.h"
#include "app/Shell.h"
#include "sim/PanelInputs.h"

namespace zok {

class Target;

// The main window's client area: the picture of the plant and what the mouse, the keys and
// the check boxes do to it.
class PlantPanel {
public:
    PlantPanel(Target& target, Shell& shell);

    // Client pixels the panel needs.
    static constexpr int clientWidth = 744;
    static constexpr int clientHeight = 524;

    struct ControlLayout {
        Control control;
        const char* caption;
        Rect rect;
        bool checkedAtStart;
    };
    // The group boxes, check boxes and radio buttons, in creation order.
    static std::span<const ControlLayout> controls();

    void paint(Canvas& canvas);
    void mouseDown(int x, int y);
    void typeChar(char c);
    void keyDown(PanelInputs::Key key);
    void clicked(Control control);

    PanelInputs inputs;
    // The workpiece flags as the check boxes show them.
    int shownFlags = 0;

private:
    void syncCheckBoxes();

    Target& target_;
    Shell& shell_;
};

} // namespace zok
