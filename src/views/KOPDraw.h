#pragma once

namespace zok {

// A line's colour and width. Surfaces start with the plain pen; only a view that shows power
// flow ever changes it.
struct Pen {
    int red = 0, green = 0, blue = 0;
    int width = 1;
    bool operator==(const Pen&) const = default;
};
inline constexpr Pen plainPen{};
inline constexpr Pen powerPen{0, 160, 0, 2};
inline constexpr Pen markPen{200, 0, 0, 2}; // the place of a run error

struct VisibleRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The drawing surface of every view: a fixed character cell, lines and texts, in pixels
// from the top-left corner of the content.
class KOPDraw {
public:
    virtual ~KOPDraw() = default;
    virtual int charWidth() = 0;
    virtual int lineHeight() = 0;
    virtual void line(int x1, int y1, int x2, int y2) = 0;
    virtual void text(int x, int y, const char* s) = 0;
    // For the lines that follow; texts keep their colour. A surface may ignore it.
    virtual void setPen(const Pen& pen) { (void)pen; }
    // The part of the content that will be seen, in content coordinates; a surface that
    // does not know answers false and gets everything drawn.
    virtual bool visibleRect(VisibleRect& r) {
        (void)r;
        return false;
    }
};

// Knows the cell size and draws nothing: enough for content to measure itself or find a place.
class MeasuringDraw final : public KOPDraw {
public:
    MeasuringDraw(int cellWidth, int cellHeight) : cellWidth_(cellWidth), cellHeight_(cellHeight) {}
    int charWidth() override { return cellWidth_; }
    int lineHeight() override { return cellHeight_; }
    void line(int, int, int, int) override {}
    void text(int, int, const char*) override {}

private:
    int cellWidth_;
    int cellHeight_;
};

} // namespace zok
