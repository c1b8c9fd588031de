#pragma once
#include <array>
#include <cstdint>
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
    // Asks the shell to repaint the parts that now look different from what the panel last
    // asked it to show, and nothing else; true when there were any. Runs after every timer
    // tick, so it only compares numbers.
    bool invalidateChanges();

    // Where the two changing texts are repainted: the free space the layout leaves around
    // them (the height up to OptNS, the display's value up to the Sonar group and the
    // joystick), so that a wider or taller text in another font stays inside.
    static constexpr Rect heightField{660, 0, clientWidth - 660, 58};
    static constexpr Rect displayField{10, 310, 165, 40};
    void mouseDown(int x, int y);
    void typeChar(char c);
    void keyDown(PanelInputs::Key key);
    void clicked(Control control);

    PanelInputs inputs;
    // The workpiece flags as the check boxes show them.
    int shownFlags = 0;

private:
    // The values a paint shows, as last handed to the shell.
    struct Shown {
        std::array<int, 9> leds{};     // A0.0..A0.7, A1.0
        std::array<int, 8> switches{}; // E0.0..E0.7
        std::array<int, 4> lamps{};    // D0..D3 of the slave at address 1
        std::array<int, 4> buttons{};
        std::array<int, 4> sensors{}; // OptNS, ElMag, KapNS, IndNS
        int einLS = 0;
        int position = 0;
        std::array<char, 16> height{};
        std::uint32_t display = 0; // the bits of the value
        int knobDX = 0, knobDY = 0;
        int stroke = 0;
        int workpiece = 0;
    };
    void syncCheckBoxes();
    // Brings shown_ up to the plant; with report, hands every part that changed to the shell.
    bool track(bool report);

    Target& target_;
    Shell& shell_;
    Shown shown_;
};

} // namespace zok
