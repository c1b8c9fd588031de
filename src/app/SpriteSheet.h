#pragma once
#include <span>

#include "app/Canvas.h"
#include "app/Picture.h"

namespace zok {

// The window colour, also the background of the sprite sheet.
inline constexpr Color windowColor{160, 160, 164};

// Cells of the sprite sheet "ZOKPART" (source rectangles).
namespace sprite {
inline constexpr Rect lampOn{0, 0, 31, 31};
inline constexpr Rect lampOff{32, 0, 31, 31};
inline constexpr Rect switchOff{0, 33, 31, 31};
inline constexpr Rect switchOn{32, 33, 31, 31};
inline constexpr Rect display{64, 0, 27, 11};
inline constexpr Rect knob{92, 0, 12, 12};
inline constexpr Rect joystickBase{64, 12, 52, 52};
inline constexpr Rect arrowButtons{0, 64, 16, 18};
inline constexpr Rect rod{26, 79, 15, 2};
inline constexpr Rect tubeTop{0, 82, 16, 2};
inline constexpr Rect tubeSegment{0, 84, 16, 6};
inline constexpr Rect tubeBottom{0, 91, 16, 2};
inline constexpr Rect carriage{0, 93, 16, 6};
inline constexpr Rect einLSSet{0, 99, 12, 7};
inline constexpr Rect einLSClear{0, 106, 12, 7};
inline constexpr Rect sensorMark{0, 113, 12, 7};
inline constexpr Rect cylinder{23, 82, 21, 31};
// Added: a sensor mark while its sensor's signal is 1, as a real sensor's LED.
inline constexpr Rect sensorMarkLit{16, 113, 12, 7};
} // namespace sprite

struct SpriteCell {
    const char* name;
    Rect source;
};

std::span<const SpriteCell> spriteCells();
// The name of the cell with that source rectangle, or null.
const char* spriteCellName(const Rect& source);

inline constexpr int spriteSheetSize = 128;

// What the cells are drawn with, in sheet coordinates: the pixel sheet below, or a smooth
// painter that maps a cell onto its place on the screen.
class SpritePen {
public:
    virtual ~SpritePen() = default;
    virtual void fill(const Rect& r, Color c) = 0;
    virtual void disc(double cx, double cy, double radius, Color c) = 0;
    // A stroke of the given width with round ends.
    virtual void line(double x1, double y1, double x2, double y2, double width, Color c) = 0;
    virtual void triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                          Color c) = 0;
};

// The shapes of one cell (by its source rectangle), without the background around them;
// nothing for a rectangle that is no cell.
void drawSpriteCell(const Rect& cell, SpritePen& pen);

// Paints the sheet: every cell at its place, the rest in the window colour.
Picture makeSpriteSheet();

// The application's icon, size x size pixels.
Picture makeAppIcon(int size);

} // namespace zok
