#pragma once
#include <vector>

namespace zok {

// A rectangle on the desktop, in its pixels.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const noexcept { return x + width; }
    int bottom() const noexcept { return y + height; }
    bool intersects(const ScreenRect& o) const noexcept {
        return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    bool contains(const ScreenRect& o) const noexcept {
        return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
    }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Where the windows stand when a view opens. Frames include what the window manager adds;
// `frameExtra` is what it adds to a window's client size.
struct Desktop {
    ScreenRect screen;             // the screen's area for windows (without panels and docks)
    ScreenRect mainWindow;         // the main window's frame
    ScreenRect statusBar;          // the main window's status bar
    std::vector<ScreenRect> views; // the frames of the open views (the window logic adds them)
    int frameExtraWidth = 0;
    int frameExtraHeight = 0;
};

// Where a view window stands: its frame's top-left corner and its client size.
using ViewPlace = ScreenRect;

// Where a new view of that client size opens: beside the main window (right, left, below,
// above, in that order) and clear of the other views where the screen has room, else beside
// it made smaller, else over the panel but clear of the status bar.
ViewPlace placeView(int width, int height, const Desktop& desktop);

// A kept place is used again while enough of it lies on the screen to be grabbed.
bool stillOnScreen(const ViewPlace& place, const ScreenRect& screen);

} // namespace zok
