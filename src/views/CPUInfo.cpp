/*
 * Paints the accumulators and three hex dumps as a fixed grid of character cells, from top to
 * bottom. A running y places the lines and passes from one dump to the next, so a row that is
 * skipped must still advance it. The extent is worked out apart from the painting, and the two
 * must change together.
 */
#include "views/CPUInfo.h"

#include <cstdio>

#include "core/CPU.h"
#include "core/Glossary.h"
#include "core/MemField.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {
constexpr int bytesPerRow = 16;
// "%04X " and sixteen "%02X ".
constexpr int rowChars = 5 + 3 * bytesPerRow;
} // namespace

int CPUInfo::width(KOPDraw& d) {
    return rowChars * d.charWidth();
}

int CPUInfo::height(KOPDraw& d) {
    // The painting needs five lines besides the dump rows: four headings and the accumulators. The
    // other three leave room for a partial last row in each area, which the division drops.
    const int rows = cpu->mField->size() / bytesPerRow + cpu->sField->size() / bytesPerRow +
                     cpu->vField->size() / bytesPerRow + 8;
    return rows * d.lineHeight();
}

int CPUInfo::dumpArea(KOPDraw& d, MemField& area, int y) {
    const int cw = d.charWidth();
    const int lh = d.lineHeight();
    const int size = area.size();
    // A window shows a screenful of the 267 rows; the others would cost their formatting and
    // the painter's shaping at every refresh.
    VisibleRect seen;
    const bool clipped = d.visibleRect(seen);
    char text[16];
    for (int row = 0; row < size; row += bytesPerRow, y += lh) {
        // With lh 16 and seen.y 160, the row at 144 ends at 160 and shows nothing. The loop header
        // still moves y on.
        if (clipped && (y + lh <= seen.y || y >= seen.y + seen.height)) continue;
        std::snprintf(text, sizeof text, "%04X ", static_cast<unsigned>(row));
        d.text(0, y, text);
        int column = 5;
        for (int i = row; i < size && i < row + bytesPerRow; ++i, column += 3) {
            // The mask keeps two digits: a value of -1 would otherwise print as FFFFFFFF.
            std::snprintf(text, sizeof text, "%02X ",
                          static_cast<unsigned>(area.getByte(i) & 0xFF));
            d.text(cw * column, y, text);
        }
    }
    return y;
}

void CPUInfo::draw(KOPDraw& d) {
    const int lh = d.lineHeight();
    int y = 0;
    d.text(0, y, glossary("Akkumulatoren", language));
    y += lh;
    char text[64];
    std::snprintf(text, sizeof text, "AC0:%08X AC1:%08X AC2:%08X AC3:%08X",
                  static_cast<unsigned>(cpu->ac[0]), static_cast<unsigned>(cpu->ac[1]),
                  static_cast<unsigned>(cpu->ac[2]), static_cast<unsigned>(cpu->ac[3]));
    d.text(0, y, text);
    y += lh;
    d.text(0, y, glossary("Merkerspeicher:", language));
    y = dumpArea(d, *cpu->mField, y + lh);
    d.text(0, y, glossary("S-speicher:", language));
    y = dumpArea(d, *cpu->sField, y + lh);
    d.text(0, y, glossary("Variablenspeicher:", language));
    dumpArea(d, *cpu->vField, y + lh);
}

} // namespace zok
