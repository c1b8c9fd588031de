#pragma once
#include <QFont>
#include <QPen>
#include <QRect>

#include "views/KOPDraw.h"

class QPainter;

namespace zok {

// The view font: "Courier New" with a cell 15 pixels high, else the system's fixed-pitch
// font; the cell is measured on the letter "F".
struct ViewFont {
    QFont font;
    int charWidth = 0;
    int lineHeight = 0;
    int ascent = 0;
};

ViewFont createFont();

// Draws view content on a painter, shifted by the scroll origin (both offsets 0 or negative).
class MyKOPDraw : public KOPDraw {
public:
    MyKOPDraw(const ViewFont& font, int originX, int originY, QPainter& painter, QRect visible)
        : charWidth_(font.charWidth), lineHeight_(font.lineHeight), originX_(originX),
          originY_(originY), painter_(painter), ascent_(font.ascent), visible_(visible) {}

    int charWidth() override { return charWidth_; }
    int lineHeight() override { return lineHeight_; }
    void line(int x1, int y1, int x2, int y2) override;
    void text(int x, int y, const char* s) override;
    void setPen(const Pen& pen) override;
    bool visibleRect(VisibleRect& r) override;

private:
    int charWidth_;
    int lineHeight_;
    int originX_;
    int originY_;
    QPainter& painter_;
    int ascent_;
    QRect visible_; // in window pixels
    QPen linePen_;
    bool coloured_ = false;     // a pen was set since the surface began
    bool penChanged_ = false;   // linePen_ is newer than what the painter got
    bool holdsLinePen_ = false; // the painter holds a line pen rather than the text's black
};

} // namespace zok
