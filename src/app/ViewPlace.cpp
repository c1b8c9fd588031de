#include "app/ViewPlace.h"

#include <algorithm>

namespace zok {

namespace {

// Smaller than this, a view beside the main window shows too little to be worth it.
constexpr int minimumWidth = 320;
constexpr int minimumHeight = 200;
constexpr int cascade = 30;

bool clear(const ScreenRect& frame, const Desktop& d) {
    if (!d.screen.contains(frame) || frame.intersects(d.mainWindow)) return false;
    return std::none_of(d.views.begin(), d.views.end(),
                        [&](const ScreenRect& v) { return frame.intersects(v); });
}

ViewPlace client(const ScreenRect& frame, const Desktop& d) {
    return {frame.x, frame.y, frame.width - d.frameExtraWidth, frame.height - d.frameExtraHeight};
}

} // namespace

ViewPlace placeView(int width, int height, const Desktop& d) {
    const int w = width + d.frameExtraWidth, h = height + d.frameExtraHeight;
    const ScreenRect& m = d.mainWindow;
    const ScreenRect& s = d.screen;
    // Beside the main window, and below or right of each open view on that side.
    std::vector<int> tops{m.y}, lefts{m.x};
    for (const ScreenRect& v : d.views) {
        tops.push_back(v.bottom());
        lefts.push_back(v.right());
    }
    std::sort(tops.begin(), tops.end());
    std::sort(lefts.begin(), lefts.end());
    const auto fitY = [&](int y) { return std::max(s.y, std::min(y, s.bottom() - h)); };
    const auto fitX = [&](int x) { return std::max(s.x, std::min(x, s.right() - w)); };
    std::vector<ScreenRect> candidates;
    for (int y : tops)
        candidates.push_back({m.right(), fitY(y), w, h});
    for (int y : tops)
        candidates.push_back({m.x - w, fitY(y), w, h});
    for (int x : lefts)
        candidates.push_back({fitX(x), m.bottom(), w, h});
    for (int x : lefts)
        candidates.push_back({fitX(x), m.y - h, w, h});
    for (const ScreenRect& c : candidates)
        if (clear(c, d)) return client(c, d);

    // Made smaller on the side with the most room; other views may be covered.
    const int right = s.right() - m.right(), left = m.x - s.x;
    const int below = s.bottom() - m.bottom(), above = m.y - s.y;
    const int sideHeight = std::min(h, s.height), sideWidth = std::min(w, s.width);
    struct Side {
        long long area;
        ScreenRect frame;
    };
    const Side sides[] = {
        {static_cast<long long>(std::min(w, right)) * sideHeight,
         {m.right(), fitY(m.y), std::min(w, right), sideHeight}},
        {static_cast<long long>(std::min(w, left)) * sideHeight,
         {m.x - std::min(w, left), fitY(m.y), std::min(w, left), sideHeight}},
        {static_cast<long long>(std::min(h, below)) * sideWidth,
         {fitX(m.x), m.bottom(), sideWidth, std::min(h, below)}},
        {static_cast<long long>(std::min(h, above)) * sideWidth,
         {fitX(m.x), m.y - std::min(h, above), sideWidth, std::min(h, above)}},
    };
    const Side* best = nullptr;
    for (const Side& side : sides)
        if (side.frame.width - d.frameExtraWidth >= minimumWidth &&
            side.frame.height - d.frameExtraHeight >= minimumHeight &&
            (best == nullptr || side.area > best->area))
            best = &side;
    if (best != nullptr) return client(best->frame, d);

    // No room beside it: over the panel, cascaded, ending above the status bar.
    const int step = cascade * static_cast<int>(d.views.size() + 1);
    ScreenRect frame{fitX(m.x + step), std::max(s.y, m.y + step), w, h};
    const int roomAbove = d.statusBar.y - frame.y;
    if (d.statusBar.height > 0 && roomAbove >= minimumHeight + d.frameExtraHeight)
        frame.height = std::min(h, roomAbove);
    return client(frame, d);
}

bool stillOnScreen(const ViewPlace& place, const ScreenRect& screen) {
    // The title bar's strip: the part the user grabs to move the window.
    const ScreenRect grip{place.x, place.y, std::max(place.width, 1), 30};
    const int overlapX = std::min(grip.right(), screen.right()) - std::max(grip.x, screen.x);
    const int overlapY = std::min(grip.bottom(), screen.bottom()) - std::max(grip.y, screen.y);
    return place.width > 0 && place.height > 0 && overlapX >= 100 && overlapY >= 20;
}

} // namespace zok
