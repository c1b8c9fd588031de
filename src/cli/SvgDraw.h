#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "views/KOPDraw.h"

namespace zok {
struct Block;
class Forces;
class PowerFlow;
} // namespace zok

namespace zok::cli {

class SpoolFile;

// A drawing surface that writes a view as an SVG picture while it is drawn: black lines and
// monospaced texts on white, one character cell of charWidth x lineHeight pixels. Lines go to
// `lines` at once; texts, which stand in a group of their own after the lines, to `texts`.
class SvgDraw : public KOPDraw {
public:
    SvgDraw(std::function<void(std::string_view)> lines, SpoolFile& texts, int charWidth = 8,
            int lineHeight = 15)
        : lines_(std::move(lines)), texts_(texts), charWidth_(charWidth), lineHeight_(lineHeight) {}

    int charWidth() override { return charWidth_; }
    int lineHeight() override { return lineHeight_; }
    void line(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const char* s) override;
    // Lines drawn with another pen than the plain one carry their own stroke.
    void setPen(const Pen& pen) override { pen_ = pen; }

private:
    std::function<void(std::string_view)> lines_;
    SpoolFile& texts_;
    int charWidth_;
    int lineHeight_;
    Pen pen_;
    std::string element_; // reused for every element
};

// Writes the whole ladder view of the program as an SVG picture into PATH, whole or not at all,
// as `ladder --svg` and a script's `ladder` do, drawing it as it is written (with the power
// flow and the forces when not null); "" on success, else the line for stderr. A network that
// cannot be drawn raises CPUException before anything is written.
std::string writeLadderPicture(const std::string& path, const Block* program,
                               const PowerFlow* powerFlow = nullptr,
                               const Forces* forces = nullptr);

} // namespace zok::cli
