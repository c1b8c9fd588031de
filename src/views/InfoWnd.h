#pragma once
#include <cstdint>
#include <memory>
#include <optional>

namespace zok {

class InfoDraw;
class KOPDraw;

enum class ScrollAxis { Horizontal, Vertical };

enum class ScrollRequest {
    LineUp,
    LineDown,
    PageUp,
    PageDown,
    ThumbPosition,
    ThumbTrack,
    Top,
    Bottom,
    EndScroll
};

enum class ViewKey { PageUp, PageDown, End, Home, Up, Down, Left, Right };

// The platform window behind a view.
class ViewHost {
public:
    virtual ~ViewHost() = default;
    // The scroll bar's range becomes 0..max; not redrawn yet.
    virtual void setScrollRange(ScrollAxis axis, int max) = 0;
    // The scroll bar's position, redrawn.
    virtual void setScrollPosition(ScrollAxis axis, int position) = 0;
    // Moves the shown pixels by that many along the axis (negative: up or left); the strip
    // that comes free is repainted.
    virtual void scrollPixels(ScrollAxis axis, int pixels) = 0;
    // Erase and repaint the whole client area.
    virtual void invalidate() = 0;
};

// A scrollable view window without a toolkit: owns its content, knows its extent, scrolls
// by lines, pages and the thumb, and clears the main window's variable for it when it goes.
class InfoWnd {
public:
    InfoWnd(std::unique_ptr<InfoDraw> content, InfoWnd** handleSlot);
    virtual ~InfoWnd();
    InfoWnd(const InfoWnd&) = delete;
    InfoWnd& operator=(const InfoWnd&) = delete;

    // The window exists: the cell size of its font is known, the content is measured.
    void create(ViewHost& host, int cw, int lh);
    // The client area got this size: back to the top-left corner.
    void size(int w, int h);
    // The 500 ms repaint; left out while the window would show just what it shows.
    void timer();
    // The surface carries the scroll origin (offsetX, offsetY) and the cell size.
    void paint(KOPDraw& surface);
    // The last paint covered less than its surface's visible rectangle tells (a region of
    // several parts): the next refresh paints again.
    void forgetPicture() { shown_.reset(); }
    void keyDown(ViewKey key);
    // One scroll step; the thumb position is used by the thumb requests only.
    void scroll(ScrollAxis axis, ScrollRequest request, int thumbPosition = 0);

    static constexpr int repaintPeriodMs = 500;
    static constexpr int pageLines = 10;
    static constexpr int pageColumns = 40;

    std::unique_ptr<InfoDraw> content;
    InfoWnd** handleSlot;
    int offsetX = 0;
    int offsetY = 0;
    int contentWidth = 10;
    int contentHeight = 10;
    int clientHeight = 0;
    int clientWidth = 0;
    int charWidth = 0;
    int lineHeight = 0;

private:
    // What the whole client area would show now, as a hash of every draw call with the
    // scroll origin and size; drawn on the way onto the surface given, if any.
    std::uint64_t picture(KOPDraw* onto);

    ViewHost* host_ = nullptr;
    // The picture of the last paint of the whole client area, until a partial one.
    std::optional<std::uint64_t> shown_;
};

} // namespace zok
