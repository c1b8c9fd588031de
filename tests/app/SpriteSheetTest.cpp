/*
 * Checks the drawn sprite sheet and the app icon by reading single pixels, and the table of cells
 * by comparing their rectangles. The cell test needs no picture: it works on the source rectangles
 * from spriteCells alone. The pixel tests build a picture and compare colours at fixed points, so
 * moving a sprite on the sheet means moving its points here too.
 */
#include "app/SpriteSheet.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

// Colours are compared as text such as "255,0,0", so a failed check prints both values in readable
// form.
std::string str(Color c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(SpriteSheetTest, CellsLieOnTheSheetWithoutOverlapping) {
    auto cells = spriteCells();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Rect& a = cells[i].source;
        // x + width is one past the last column, so a cell may end exactly at the sheet's edge.
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= spriteSheetSize &&
                    a.y + a.height <= spriteSheetSize)
            << cells[i].name;
        // Starting at i + 1 takes each pair once and never compares a cell with itself.
        for (std::size_t j = i + 1; j < cells.size(); ++j) {
            const Rect& b = cells[j].source;
            // Two rectangles are apart when one ends before the other begins on either axis.
            // Touching is allowed: a cell at x 0 with width 32 and one at x 32 give 32 <= 32.
            bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << cells[i].name << " and " << cells[j].name;
        }
    }
}

TEST(SpriteSheetTest, EachCellHasItsColoursAtItsPlace) {
    Picture sheet = makeSpriteSheet();
    // The points below are absolute pixels of a 128 by 128 sheet, so another size ends the test
    // here.
    ASSERT_EQ(sheet.width, 128);
    ASSERT_EQ(sheet.height, 128);
    struct Probe {
        const char* what;
        int x, y;
        Color color;
    };
    const Color black{0, 0, 0}, blue{51, 0, 255}, rail{51, 51, 51}, white{255, 255, 255};
    // Neighbouring points pin an edge to the pixel: the tube rail is still there at x 5 and gone
    // at x 6, the carriage ends between x 7 and x 8. Points that expect windowColor check that the
    // corners and gaps of a sprite keep the background.
    for (Probe p : {Probe{"lamp on centre", 15, 15, {255, 0, 0}},
                    Probe{"lamp on outline", 15, 0, black},
                    Probe{"lamp on corner", 0, 0, windowColor},
                    Probe{"lamp off centre", 47, 15, {192, 192, 192}},
                    Probe{"lamp off outline", 62, 15, black},
                    Probe{"switch 0 lever above", 15, 38, black},
                    Probe{"switch 0 free below", 15, 60, windowColor},
                    Probe{"switch 1 lever below", 47, 60, black},
                    Probe{"switch 1 free above", 47, 38, windowColor},
                    Probe{"display", 70, 5, {102, 102, 102}},
                    Probe{"display corner", 90, 10, {102, 102, 102}},
                    Probe{"knob", 97, 5, black},
                    Probe{"knob corner", 92, 0, windowColor},
                    Probe{"joystick base", 90, 38, {128, 128, 128}},
                    Probe{"joystick corner", 64, 12, windowColor},
                    Probe{"arrow panel", 2, 66, white},
                    Probe{"up arrow", 8, 67, black},
                    Probe{"down arrow", 8, 78, black},
                    Probe{"rod", 26, 79, blue},
                    Probe{"rod end", 40, 80, blue},
                    Probe{"tube top", 15, 83, rail},
                    Probe{"tube rail", 5, 87, rail},
                    Probe{"beside the rail", 6, 87, windowColor},
                    Probe{"tube bottom", 15, 92, rail},
                    Probe{"carriage", 7, 95, blue},
                    Probe{"beside the carriage", 8, 95, windowColor},
                    Probe{"EinLS set", 6, 102, {255, 0, 0}},
                    Probe{"EinLS clear", 6, 109, {0, 255, 51}},
                    Probe{"sensor mark", 6, 116, black},
                    Probe{"lit sensor mark", 22, 116, {255, 220, 0}},
                    Probe{"cylinder wall", 23, 90, blue},
                    Probe{"cylinder wall right", 43, 90, blue},
                    Probe{"cylinder bottom", 33, 112, blue},
                    Probe{"cylinder inside", 33, 90, windowColor},
                    Probe{"cylinder open top", 33, 82, windowColor},
                    Probe{"free area", 120, 120, windowColor}}) {
        EXPECT_EQ(str(sheet.at(p.x, p.y)), str(p.color)) << p.what;
    }
}

TEST(SpriteSheetTest, TheIconScales) {
    for (int size : {16, 32, 64}) {
        Picture icon = makeAppIcon(size);
        EXPECT_EQ(icon.width, size);
        // Multiplying before dividing keeps the point in proportion with whole numbers: size 16
        // gives (5, 6), size 64 gives (20, 24). 10 / 32 taken first would be 0.
        EXPECT_EQ(str(icon.at(size * 10 / 32, size * 12 / 32)), "255,0,0")
            << "the lamp, at " << size;
    }
}

} // namespace
} // namespace zok
