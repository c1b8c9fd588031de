#include "app/SpriteSheet.h"

#include <array>

namespace zok {

namespace {

constexpr Color black{0, 0, 0};
constexpr Color white{255, 255, 255};
constexpr Color red{255, 0, 0};
constexpr Color lightGrey{192, 192, 192};
constexpr Color displayGrey{102, 102, 102};
constexpr Color baseGrey{128, 128, 128};
constexpr Color railGrey{51, 51, 51};
constexpr Color blue{51, 0, 255};
constexpr Color green{0, 255, 51};
constexpr Color nutGrey{96, 96, 96};
constexpr Color ledYellow{255, 220, 0};

constexpr std::array cells{
    SpriteCell{"lampOn", sprite::lampOn},
    SpriteCell{"lampOff", sprite::lampOff},
    SpriteCell{"switchOff", sprite::switchOff},
    SpriteCell{"switchOn", sprite::switchOn},
    SpriteCell{"display", sprite::display},
    SpriteCell{"knob", sprite::knob},
    SpriteCell{"joystickBase", sprite::joystickBase},
    SpriteCell{"arrowButtons", sprite::arrowButtons},
    SpriteCell{"rod", sprite::rod},
    SpriteCell{"tubeTop", sprite::tubeTop},
    SpriteCell{"tubeSegment", sprite::tubeSegment},
    SpriteCell{"tubeBottom", sprite::tubeBottom},
    SpriteCell{"carriage", sprite::carriage},
    SpriteCell{"einLSSet", sprite::einLSSet},
    SpriteCell{"einLSClear", sprite::einLSClear},
    SpriteCell{"sensorMark", sprite::sensorMark},
    SpriteCell{"cylinder", sprite::cylinder},
    SpriteCell{"sensorMarkLit", sprite::sensorMarkLit},
};

double centreX(const Rect& r) {
    return r.x + r.width / 2.0;
}
double centreY(const Rect& r) {
    return r.y + r.height / 2.0;
}

void lamp(Picture& p, const Rect& r, Color face) {
    p.disc(centreX(r), centreY(r), r.width / 2.0, black);
    p.disc(centreX(r), centreY(r), r.width / 2.0 - 1.5, face);
}

// A toggle switch seen from the front: a nut with the lever pointing up (-1) or down (+1).
void toggleSwitch(Picture& p, const Rect& r, int direction) {
    double cx = centreX(r), cy = centreY(r);
    p.disc(cx, cy, 8, black);
    p.disc(cx, cy, 6.5, nutGrey);
    double tipY = cy + direction * 11.5;
    p.line(cx, cy, cx, tipY, 4, black);
    p.disc(cx, tipY, 3.5, black);
}

// Two buttons, up above down, on a white panel with black edges.
void arrowPanel(Picture& p, const Rect& r) {
    int half = r.height / 2;
    for (int i = 0; i < 2; ++i) {
        Rect b{r.x, r.y + i * half, r.width, half};
        p.fill(b, black);
        p.fill({b.x + 1, b.y + 1, b.width - 2, b.height - 2}, white);
        double cx = centreX(b), top = b.y + 2.5, bottom = b.y + b.height - 2.5;
        if (i == 0)
            p.triangle(cx, top, b.x + 3, bottom, b.x + b.width - 3, bottom, black);
        else
            p.triangle(cx, bottom, b.x + 3, top, b.x + b.width - 3, top, black);
    }
}

} // namespace

std::span<const SpriteCell> spriteCells() {
    return cells;
}

const char* spriteCellName(const Rect& source) {
    for (const SpriteCell& c : cells)
        if (c.source == source) return c.name;
    return nullptr;
}

Picture makeSpriteSheet() {
    using namespace sprite;
    Picture p(spriteSheetSize, spriteSheetSize, windowColor);
    lamp(p, lampOn, red);
    lamp(p, lampOff, lightGrey);
    toggleSwitch(p, switchOff, -1);
    toggleSwitch(p, switchOn, +1);
    p.fill(display, displayGrey);
    p.disc(centreX(knob), centreY(knob), knob.width / 2.0, black);
    p.disc(centreX(joystickBase), centreY(joystickBase), joystickBase.width / 2.0, baseGrey);
    arrowPanel(p, arrowButtons);
    p.fill(rod, blue);
    p.fill(tubeTop, railGrey);
    p.fill({tubeSegment.x, tubeSegment.y, 6, tubeSegment.height}, railGrey);
    p.fill(tubeBottom, railGrey);
    p.fill({carriage.x, carriage.y, 8, carriage.height}, blue);
    p.fill(einLSSet, red);
    p.fill(einLSClear, green);
    p.fill(sensorMark, black);
    p.fill(sensorMarkLit, ledYellow);
    // The cylinder's walls: left, right and bottom, two pixels each; the top stays open for the
    // rod.
    p.fill({cylinder.x, cylinder.y, 2, cylinder.height}, blue);
    p.fill({cylinder.x + cylinder.width - 2, cylinder.y, 2, cylinder.height}, blue);
    p.fill({cylinder.x, cylinder.y + cylinder.height - 2, cylinder.width, 2}, blue);
    return p;
}

Picture makeAppIcon(int size) {
    // A controller front: dark housing, one red lamp, a row of green LEDs and a blue axis.
    Picture p(size, size, Color{0, 0, 0});
    double s = size / 32.0;
    auto box = [&](double x, double y, double w, double h) {
        return Rect{static_cast<int>(x * s), static_cast<int>(y * s), static_cast<int>(w * s + 0.5),
                    static_cast<int>(h * s + 0.5)};
    };
    p.fill(box(0, 0, 32, 32), windowColor);
    p.fill(box(1, 3, 30, 26), Color{40, 48, 64});
    p.fill(box(2, 4, 28, 24), Color{70, 80, 100});
    p.disc(10 * s, 12 * s, 6 * s, black);
    p.disc(10 * s, 12 * s, 5 * s, red);
    for (int i = 0; i < 4; ++i)
        p.fill(box(4 + 6 * i, 22, 4, 3), green);
    p.fill(box(22, 6, 3, 13), railGrey);
    p.fill(box(20, 10, 7, 3), blue);
    return p;
}

} // namespace zok
