#pragma once
#include <string>

#include "views/KOPDraw.h"

namespace zok {
class KOPNet;
} // namespace zok

namespace zok::cli {

// A drawing surface that collects a view as an SVG picture: black lines and monospaced texts
// on white, one character cell of charWidth x lineHeight pixels.
class SvgDraw : public KOPDraw {
public:
    explicit SvgDraw(int charWidth = 8, int lineHeight = 15)
        : charWidth_(charWidth), lineHeight_(lineHeight) {}

    int charWidth() override { return charWidth_; }
    int lineHeight() override { return lineHeight_; }
    void line(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const char* s) override;
    // Lines drawn with another pen than the plain one carry their own stroke.
    void setPen(const Pen& pen) override { pen_ = pen; }

    // The whole picture, width x height pixels, with everything drawn so far.
    std::string document(int width, int height) const;

private:
    int charWidth_;
    int lineHeight_;
    Pen pen_;
    std::string lines_;
    std::string texts_;
};

// The whole ladder view as an SVG picture, as `ladder --svg` and a script's `ladder` write it.
std::string ladderPicture(KOPNet& net);

} // namespace zok::cli
