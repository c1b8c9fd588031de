/*
 * Paints the parts of a control panel from simple shapes, each addressed by its rectangle on a
 * square sheet. drawSpriteCell compares the rectangle it is given with the known cells and sends
 * the shapes of the matching one to a SpritePen, so the same drawing serves the pixel sheet and
 * other painters. makeSpriteSheet runs it over the cell table with a pen that writes into a
 * Picture. A new cell therefore needs both a table entry and a branch in drawSpriteCell. The icon
 * shares only the colours and is painted straight into its own Picture.
 */
#include "app/SpriteSheet.h"

#include <array>
#include <cmath>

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

// The rectangles act as keys, so no two entries may share one: the name lookup would stop at the
// first of them.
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

// Dividing by 2.0 keeps the half pixel of an odd size: x 0 and width 31 give 15.5, where integer
// division would give 15 and push the disc off centre.
double centreX(const Rect& r) {
    return r.x + r.width / 2.0;
}
double centreY(const Rect& r) {
    return r.y + r.height / 2.0;
}

// The face must come second, as it covers all of the black disc but a rim 1.5 wide: a cell 31 wide
// gets radius 15.5, then 14. Only the width sets the radius, so the cell has to be square.
void lamp(SpritePen& p, const Rect& r, Color face) {
    p.disc(centreX(r), centreY(r), r.width / 2.0, black);
    p.disc(centreX(r), centreY(r), r.width / 2.0 - 1.5, face);
}

// A toggle switch seen from the front: a nut with the lever pointing up (-1) or down (+1).
void toggleSwitch(SpritePen& p, const Rect& r, int direction) {
    double cx = centreX(r), cy = centreY(r);
    p.disc(cx, cy, 8, black);
    p.disc(cx, cy, 6.5, nutGrey);
    // y grows downwards, hence -1 for up. For switchOff the centre is at 48.5 and the tip at 37,
    // so the round end of radius 3.5 reaches 33.5, just inside the cell's top edge at 33.
    double tipY = cy + direction * 11.5;
    p.line(cx, cy, cx, tipY, 4, black);
    p.disc(cx, tipY, 3.5, black);
}

// Two buttons, up above down, on a white panel with black edges.
void arrowPanel(SpritePen& p, const Rect& r) {
    // The height has to be even: 18 gives two buttons of 9, while an odd height would leave the
    // last row unpainted.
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

// Passes sheet coordinates on unchanged. It holds only a reference, so the Picture has to outlive
// the pen.
class PicturePen : public SpritePen {
public:
    explicit PicturePen(Picture& picture) : p_(picture) {}
    void fill(const Rect& r, Color c) override { p_.fill(r, c); }
    void disc(double cx, double cy, double radius, Color c) override { p_.disc(cx, cy, radius, c); }
    void line(double x1, double y1, double x2, double y2, double width, Color c) override {
        p_.line(x1, y1, x2, y2, width, c);
    }
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                  Color c) override {
        p_.triangle(x1, y1, x2, y2, x3, y3, c);
    }

private:
    Picture& p_;
};

} // namespace

std::span<const SpriteCell> spriteCells() {
    return cells;
}

// All four numbers must match; a point or a smaller area inside a cell finds nothing. The name is
// a string literal, so it stays valid and is not the caller's to free.
const char* spriteCellName(const Rect& source) {
    for (const SpriteCell& c : cells)
        if (c.source == source) return c.name;
    return nullptr;
}

// The tests are independent, but the rectangles all differ, so at most one branch paints.
void drawSpriteCell(const Rect& cell, SpritePen& p) {
    using namespace sprite;
    if (cell == lampOn) lamp(p, lampOn, red);
    if (cell == lampOff) lamp(p, lampOff, lightGrey);
    if (cell == switchOff) toggleSwitch(p, switchOff, -1);
    if (cell == switchOn) toggleSwitch(p, switchOn, +1);
    if (cell == display) p.fill(display, displayGrey);
    if (cell == knob) p.disc(centreX(knob), centreY(knob), knob.width / 2.0, black);
    if (cell == joystickBase)
        p.disc(centreX(joystickBase), centreY(joystickBase), joystickBase.width / 2.0, baseGrey);
    if (cell == arrowButtons) arrowPanel(p, arrowButtons);
    if (cell == rod) p.fill(rod, blue);
    if (cell == tubeTop) p.fill(tubeTop, railGrey);
    if (cell == tubeSegment)
        p.fill({tubeSegment.x, tubeSegment.y, 6, tubeSegment.height}, railGrey);
    if (cell == tubeBottom) p.fill(tubeBottom, railGrey);
    // Only the left 8 of the cell's 16 columns are painted; the others keep whatever background
    // the pen's target has. The tube segment above does the same with 6.
    if (cell == carriage) p.fill({carriage.x, carriage.y, 8, carriage.height}, blue);
    if (cell == einLSSet) p.fill(einLSSet, red);
    if (cell == einLSClear) p.fill(einLSClear, green);
    if (cell == sensorMark) p.fill(sensorMark, black);
    if (cell == sensorMarkLit) p.fill(sensorMarkLit, ledYellow);
    if (cell == cylinder) {
        // The walls: left, right and bottom, two pixels each; the top stays open for the rod.
        p.fill({cylinder.x, cylinder.y, 2, cylinder.height}, blue);
        // With x 23 and width 21 this wall takes columns 42 and 43, leaving 17 free between the
        // walls for the rod, which is 15 wide.
        p.fill({cylinder.x + cylinder.width - 2, cylinder.y, 2, cylinder.height}, blue);
        p.fill({cylinder.x, cylinder.y + cylinder.height - 2, cylinder.width, 2}, blue);
    }
}

Picture makeSpriteSheet() {
    Picture p(spriteSheetSize, spriteSheetSize, windowColor);
    PicturePen pen(p);
    for (const SpriteCell& c : cells)
        drawSpriteCell(c.source, pen);
    return p;
}

Picture makeAppIcon(int size) {
    // A controller front: dark housing, one red lamp, a row of green LEDs and a blue axis.
    Picture p(size, size, Color{0, 0, 0});
    // The icon is designed on a 32 x 32 grid, and s is the number of pixels per grid unit.
    double s = size / 32.0;
    // Positions are cut to whole pixels but sizes are rounded, so thin parts keep their weight in
    // small icons: at size 16, box(4, 22, 4, 3) becomes x 2, y 11, width 2 and height 2, not 1.
    auto box = [&](double x, double y, double w, double h) {
        return Rect{static_cast<int>(x * s), static_cast<int>(y * s),
                    static_cast<int>(std::lround(w * s)), static_cast<int>(std::lround(h * s))};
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
