// Where a view window opens: beside the main window where there is room, never over its
// status bar while the screen has room elsewhere.
#include "app/ViewPlace.h"

#include <gtest/gtest.h>

namespace zok {
namespace {

// The main window with its status bar along its bottom.
Desktop desktop(ScreenRect screen, ScreenRect main, std::vector<ScreenRect> views = {}) {
    // The frame extras are left alone here; the tests that need them set them afterwards. The
    // status bar is the lowest 20 pixels inside the main window: for a window at y 300 with height
    // 580 it starts at 860.
    Desktop d;
    d.screen = screen;
    d.mainWindow = main;
    d.statusBar = {main.x, main.bottom() - 20, main.width, 20};
    d.views = std::move(views);
    return d;
}

TEST(ViewPlaceTest, BesideTheMainWindowAndClearOfTheOtherViews) {
    const ScreenRect wide{0, 0, 2560, 1440}, main{900, 300, 744, 580};
    // The expected places follow from the edges. Right of the main window is 900 + 744 = 1644, and
    // below the first view is 300 + 480 = 780. A third view there would end at 1260 + 480 = 1740,
    // past the screen's 1440, so it goes left to 900 - 640 = 260. In the last case 900 + 480
    // passes 1080, so the view moves up to 1080 - 480 = 600.
    struct Case {
        const char* what;
        Desktop d;
        ViewPlace expected;
    } cases[] = {
        {"right of it, top aligned", desktop(wide, main), {1644, 300, 640, 480}},
        {"below the view on the right",
         desktop(wide, main, {{1644, 300, 640, 480}}),
         {1644, 780, 640, 480}},
        {"right column full: left of it",
         desktop(wide, main, {{1644, 300, 640, 480}, {1644, 780, 640, 480}}),
         {260, 300, 640, 480}},
        {"main window at the right edge: left of it",
         desktop({0, 0, 1920, 1080}, {1176, 100, 744, 580}),
         {536, 100, 640, 480}},
        {"pushed up to stay on the screen",
         desktop({0, 0, 1920, 1080}, {100, 900, 744, 180}),
         {844, 600, 640, 480}},
    };
    for (const Case& c : cases) {
        const ViewPlace at = placeView(640, 480, c.d);
        EXPECT_EQ(at, c.expected) << c.what << ": " << at.x << "," << at.y << " " << at.width << "x"
                                  << at.height;
        EXPECT_FALSE(at.intersects(c.d.statusBar)) << c.what;
    }
}

TEST(ViewPlaceTest, TheWindowManagersFrameCounts) {
    // The rectangles on the desktop are outer sizes with the frame, while the size asked for and
    // returned is without it.
    Desktop d = desktop({0, 0, 2560, 1440}, {900, 300, 750, 610});
    d.frameExtraWidth = 6;
    d.frameExtraHeight = 30;
    EXPECT_EQ(placeView(640, 480, d), (ViewPlace{1650, 300, 640, 480}));
    // The view placed above takes up 640 + 6 by 480 + 30, so the next one starts at 300 + 510 =
    // 810.
    d.views = {{1650, 300, 646, 510}};
    EXPECT_EQ(placeView(640, 480, d), (ViewPlace{1650, 810, 640, 480}));
}

TEST(ViewPlaceTest, SmallerBesideItOrClearOfTheStatusBarWhenTheScreenIsFull) {
    // 420 pixels right of the main window: narrower there.
    Desktop beside = desktop({0, 0, 1280, 1024}, {116, 200, 744, 580});
    // The main window ends at 116 + 744 = 860, which leaves 1280 - 860 = 420. The width shrinks to
    // that and the height stays.
    const ViewPlace narrow = placeView(640, 480, beside);
    EXPECT_EQ(narrow, (ViewPlace{860, 200, 420, 480}));

    // No side has room: over the panel, ending above the status bar.
    for (const ScreenRect& screen : {ScreenRect{0, 0, 800, 600}, ScreenRect{0, 0, 1024, 768}}) {
        // Beside the main window 56 or 280 pixels remain, below it 20 or 188. The exact place is
        // left open; the checks ask for a view on the screen, clear of the status bar and at least
        // 200 high.
        Desktop full = desktop(screen, {0, 0, 744, 580});
        const ViewPlace at = placeView(640, 480, full);
        EXPECT_FALSE(at.intersects(full.statusBar)) << screen.width;
        EXPECT_TRUE(screen.contains(at)) << screen.width;
        EXPECT_GE(at.height, 200) << screen.width;
        // With the first view in the list, the same request must give another height on the
        // screen, so that its title bar is not covered.
        full.views = {at};
        EXPECT_NE(placeView(640, 480, full).y, at.y) << "a second one cascades";
    }
}

TEST(ViewPlaceTest, AKeptPlaceCountsWhileItsTitleBarCanBeGrabbed) {
    const ScreenRect screen{0, 0, 1920, 1080};
    EXPECT_TRUE(stillOnScreen({100, 100, 640, 480}, screen));
    // It reaches to 2340 and 1380, past both edges, but its top left corner and 220 pixels of its
    // top edge are on the screen.
    EXPECT_TRUE(stillOnScreen({1700, 900, 640, 480}, screen)) << "partly off is fine";
    EXPECT_FALSE(stillOnScreen({2000, 100, 640, 480}, screen)) << "a screen that is gone";
    EXPECT_FALSE(stillOnScreen({100, -200, 640, 480}, screen)) << "title bar above the top";
    // An empty place does not count, even with its corner on the screen.
    EXPECT_FALSE(stillOnScreen({100, 100, 0, 0}, screen));
}

} // namespace
} // namespace zok
