/*
 * Tests the scrolling and repainting of InfoWnd with a fake host that records what the window asks
 * for. create() measures the content in pixels and size() sets the bar ranges from it, so the
 * tests call them in that order before they scroll or press keys. Offsets are zero or negative, as
 * they shift the content up and left, while the bars show the same distance as a positive
 * position. The later tests cover the timer, which asks for a repaint only if the picture differs
 * from the last whole paint, and the destruction of the window.
 */
#include "views/InfoWnd.h"

#include <gtest/gtest.h>
#include <string>

#include "core/CPU.h"
#include "views/CPUInfo.h"
#include "views/InfoDraw.h"
#include "views/KOPDraw.h"

namespace zok {
namespace {

// Content of a fixed size in character cells.
class Block : public InfoDraw {
public:
    Block(int columns, int lines, int* destroyed = nullptr)
        : columns_(columns), lines_(lines), destroyed_(destroyed) {}
    // Not copyable, since the destructor of a copy would count one content twice.
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block() override {
        if (destroyed_ != nullptr) ++*destroyed_;
    }
    // Sizes follow the character cell of the drawing surface, so 100 columns of 8 pixels are 800
    // wide.
    int width(KOPDraw& d) override { return columns_ * d.charWidth(); }
    int height(KOPDraw& d) override { return lines_ * d.lineHeight(); }
    void draw(KOPDraw& d) override { d.text(0, 0, "x"); }

private:
    int columns_, lines_;
    int* destroyed_;
};

class FakeHost : public ViewHost {
public:
    void setScrollRange(ScrollAxis axis, int max) override {
        (axis == ScrollAxis::Vertical ? vRange : hRange) = max;
    }
    void setScrollPosition(ScrollAxis axis, int pos) override {
        (axis == ScrollAxis::Vertical ? vPos : hPos) = pos;
    }
    void scrollPixels(ScrollAxis axis, int pixels) override {
        (axis == ScrollAxis::Vertical ? vScrolled : hScrolled) += pixels;
    }
    void invalidate() override { ++invalidations; }

    // Ranges and positions hold the last value set, and -1 tells "never set" from a real 0. The
    // scrolled pixels and invalidations add up over the whole test.
    int vRange = -1, hRange = -1, vPos = -1, hPos = -1, vScrolled = 0, hScrolled = 0,
        invalidations = 0;
};

constexpr int cw = 8, lh = 15;

// A view of columns x lines cells in a client area of the given pixels.
struct View {
    View(int columns, int lines, int w, int h)
        : wnd(std::make_unique<Block>(columns, lines), &slot) {
        // Set by hand here; the window's part is to clear the variable again when it is destroyed.
        slot = &wnd;
        wnd.create(host, cw, lh);
        wnd.size(w, h);
    }
    // Declared before wnd so that slot and host are destroyed after it: the window's destructor
    // still writes to slot.
    InfoWnd* slot = nullptr;
    FakeHost host;
    InfoWnd wnd;
};

TEST(InfoWndTest, CreateMeasuresTheContentAndSizeResetsTheBars) {
    View v(100, 50, 400, 300);
    EXPECT_EQ(v.wnd.contentWidth, 800);
    EXPECT_EQ(v.wnd.contentHeight, 750);
    // The range is what does not fit: 800 - 400 = 400 across and 750 - 300 = 450 down.
    EXPECT_EQ(v.host.hRange, 400);
    EXPECT_EQ(v.host.vRange, 450);
    EXPECT_EQ(v.host.hPos, 0);
    EXPECT_EQ(v.host.vPos, 0);
    EXPECT_EQ(v.host.invalidations, 1);
}

TEST(InfoWndTest, ContentSmallerThanTheWindowNeverScrolls) {
    View v(10, 5, 400, 300);
    // The content is 80 x 75 pixels, so the plain difference would be negative; the range must
    // stop at 0.
    EXPECT_EQ(v.host.hRange, 0);
    EXPECT_EQ(v.host.vRange, 0);
    for (ScrollAxis axis : {ScrollAxis::Horizontal, ScrollAxis::Vertical})
        for (ScrollRequest r :
             {ScrollRequest::LineUp, ScrollRequest::LineDown, ScrollRequest::PageUp,
              ScrollRequest::PageDown, ScrollRequest::ThumbTrack, ScrollRequest::ThumbPosition,
              ScrollRequest::Top, ScrollRequest::Bottom, ScrollRequest::EndScroll}) {
            // The thumb value 50 is passed with all requests, so even a thumb drag to 50 has to be
            // clamped to 0.
            v.wnd.scroll(axis, r, 50);
            EXPECT_EQ(v.wnd.offsetX, 0);
            EXPECT_EQ(v.wnd.offsetY, 0);
        }
    EXPECT_EQ(v.host.vScrolled, 0);
    EXPECT_EQ(v.host.hScrolled, 0);
}

TEST(InfoWndTest, StepsClampAtBothEnds) {
    View v(100, 50, 400, 300); // vertical extent 750, client 300: offsets 0..-450
    struct Step {
        ScrollRequest request;
        int thumb;
        int offsetY;
    };
    // The steps build on each other. A line is 15 pixels and a page ten lines: -15 - 150 = -165,
    // then -315, and the next page would reach -465 but stops at -450.
    for (Step s :
         {Step{ScrollRequest::LineDown, 0, -15}, Step{ScrollRequest::PageDown, 0, -165},
          Step{ScrollRequest::PageDown, 0, -315}, Step{ScrollRequest::PageDown, 0, -450},
          Step{ScrollRequest::LineDown, 0, -450}, Step{ScrollRequest::LineUp, 0, -435},
          Step{ScrollRequest::ThumbTrack, 100, -100}, Step{ScrollRequest::ThumbTrack, 9999, -450},
          Step{ScrollRequest::ThumbPosition, -20, 0}, Step{ScrollRequest::LineUp, 0, 0},
          Step{ScrollRequest::Bottom, 0, -450}, Step{ScrollRequest::EndScroll, 0, -450},
          Step{ScrollRequest::Top, 0, 0}}) {
        // Taken before the step to compare the movement itself. On the clamped page the pixels
        // must move by 135, not 150, or the picture would no longer match the offset.
        int before = v.wnd.offsetY, scrolled = v.host.vScrolled;
        v.wnd.scroll(ScrollAxis::Vertical, s.request, s.thumb);
        EXPECT_EQ(v.wnd.offsetY, s.offsetY);
        EXPECT_EQ(v.host.vPos, -s.offsetY) << "the bar shows the position";
        EXPECT_EQ(v.host.vScrolled - scrolled, s.offsetY - before)
            << "the pixels move with the offset";
    }
    EXPECT_EQ(v.wnd.offsetX, 0);
    v.wnd.scroll(ScrollAxis::Horizontal, ScrollRequest::PageDown);
    EXPECT_EQ(v.wnd.offsetX, -320) << "a horizontal page is 40 characters";
}

TEST(InfoWndTest, KeysScrollTheirAxis) {
    struct Case {
        ViewKey key;
        int offsetX, offsetY;
    };
    // Each key starts on a fresh view at the top left. End and Home act on the vertical axis.
    for (Case c :
         {Case{ViewKey::Down, 0, -15}, Case{ViewKey::PageDown, 0, -150},
          Case{ViewKey::End, 0, -450}, Case{ViewKey::Right, -8, 0}, Case{ViewKey::Home, 0, 0}}) {
        View v(100, 50, 400, 300);
        v.wnd.keyDown(c.key);
        EXPECT_EQ(v.wnd.offsetX, c.offsetX);
        EXPECT_EQ(v.wnd.offsetY, c.offsetY);
    }
    View v(100, 50, 400, 300);
    v.wnd.keyDown(ViewKey::End);
    v.wnd.keyDown(ViewKey::Up);
    v.wnd.keyDown(ViewKey::PageUp);
    // End goes to -450, Up to -435 and PageUp, ten lines, to -285.
    EXPECT_EQ(v.wnd.offsetY, -285);
    v.wnd.keyDown(ViewKey::Right);
    v.wnd.keyDown(ViewKey::Left);
    // The first Left undoes the 8 pixels of Right; the second finds the view at the edge and must
    // not push it past 0.
    v.wnd.keyDown(ViewKey::Left);
    EXPECT_EQ(v.wnd.offsetX, 0);
}

TEST(InfoWndTest, EndOnTheCPUViewShowsTheLastLines) {
    CPU cpu;
    InfoWnd* slot = nullptr;
    FakeHost host;
    InfoWnd wnd(std::make_unique<CPUInfo>(cpu), &slot);
    wnd.create(host, cw, lh);
    wnd.size(424, 300);
    // The expected offset is worked out from this height: 267 lines of 15 pixels are 4005, so End
    // must stop at 300 - 4005 = -3705.
    ASSERT_EQ(wnd.contentHeight, 267 * lh);
    wnd.keyDown(ViewKey::End);
    EXPECT_EQ(wnd.offsetY, 300 - 267 * lh) << "the bottom of the content touches the bottom edge";
    wnd.keyDown(ViewKey::Home);
    EXPECT_EQ(wnd.offsetY, 0);
}

TEST(InfoWndTest, ResizingReturnsToTheTopLeftCorner) {
    View v(100, 50, 400, 300);
    v.wnd.scroll(ScrollAxis::Vertical, ScrollRequest::ThumbTrack, 200);
    v.wnd.scroll(ScrollAxis::Horizontal, ScrollRequest::ThumbTrack, 100);
    v.wnd.size(500, 600);
    EXPECT_EQ(v.wnd.offsetX, 0);
    EXPECT_EQ(v.wnd.offsetY, 0);
    EXPECT_EQ(v.host.vPos, 0);
    EXPECT_EQ(v.host.hPos, 0);
    // Ranges follow the new client area: 750 - 600 = 150 and 800 - 500 = 300. The old vertical
    // offset of -200 would lie outside the new range.
    EXPECT_EQ(v.host.vRange, 150);
    EXPECT_EQ(v.host.hRange, 300);
}

TEST(InfoWndTest, TheTimerRepaints) {
    View v(10, 5, 400, 300);
    v.wnd.timer();
    v.wnd.timer();
    // One from setting the size and one from each timer tick; without a paint there is no picture
    // to compare with, so no tick is left out.
    EXPECT_EQ(v.host.invalidations, 3);
}

// Shows its text and, from the second line on, the state of its lamp in a pen's colour.
class Label : public InfoDraw {
public:
    int width(KOPDraw& d) override { return 100 * d.charWidth(); }
    int height(KOPDraw& d) override { return 100 * d.lineHeight(); }
    void draw(KOPDraw& d) override {
        d.text(0, 0, text.c_str());
        // The lamp changes nothing but the pen, so a comparison of texts and coordinates alone
        // would miss it.
        d.setPen(lit ? powerPen : plainPen);
        d.line(0, 20, 50, 20);
    }
    std::string text = "E0.0 0";
    bool lit = false;
};

// The window's paint: it tells the part of the content it shows, in content coordinates.
class Screen : public KOPDraw {
public:
    explicit Screen(VisibleRect r) : seen(r) {}
    int charWidth() override { return cw; }
    int lineHeight() override { return lh; }
    // Counted to prove that a paint really draws and does not just note the picture for the timer.
    void line(int, int, int, int) override { ++calls; }
    void text(int, int, const char*) override { ++calls; }
    bool visibleRect(VisibleRect& r) override {
        r = seen;
        return true;
    }
    VisibleRect seen;
    int calls = 0;
};

// A refresh that would paint again what the window shows is left out; whatever changes the
// picture, and any paint of only a part of the window, brings the next refresh back.
TEST(InfoWndTest, TheTimerRepaintsOnlyAPictureThatChanged) {
    InfoWnd* slot = nullptr;
    auto content = std::make_unique<Label>();
    // Stays valid after the move below, which hands over the pointer and leaves the object where
    // it is. The test changes the content through it.
    Label& label = *content;
    InfoWnd wnd(std::move(content), &slot);
    FakeHost host;
    wnd.create(host, cw, lh);
    wnd.size(400, 300);
    // Gives 1 if the tick asked for a repaint and 0 if it was left out. Invalidations from other
    // calls, such as size(), fall outside the measured span.
    auto refreshes = [&] {
        int before = host.invalidations;
        wnd.timer();
        return host.invalidations - before;
    };
    auto paintWhole = [&] {
        // In content coordinates the visible part starts at the negated offset: scrolled by -15,
        // the window shows the content from y = 15 on.
        Screen s({-wnd.offsetX, -wnd.offsetY, 400, 300});
        wnd.paint(s);
        EXPECT_GT(s.calls, 0) << "the paint still draws";
    };
    EXPECT_EQ(refreshes(), 1) << "nothing painted yet";
    paintWhole();
    EXPECT_EQ(refreshes(), 0);
    EXPECT_EQ(refreshes(), 0);

    label.text = "E0.0 1";
    EXPECT_EQ(refreshes(), 1);
    paintWhole();
    EXPECT_EQ(refreshes(), 0);
    label.lit = true; // the same texts and lines in another colour
    EXPECT_EQ(refreshes(), 1);
    paintWhole();

    wnd.scroll(ScrollAxis::Vertical, ScrollRequest::LineDown);
    EXPECT_EQ(refreshes(), 1) << "scrolled: another part shows";
    paintWhole();
    EXPECT_EQ(refreshes(), 0);
    // The bottom line of the window, 285 + 15 = 300. The rest still shows an earlier paint, so the
    // window cannot count as up to date.
    Screen strip({-wnd.offsetX, -wnd.offsetY + 285, 400, 15});
    wnd.paint(strip);
    EXPECT_EQ(refreshes(), 1) << "after a strip the window holds an unknown mix";
    // Brings back a known picture, so that the next refresh can only be due to the new size.
    paintWhole();
    wnd.size(300, 200);
    EXPECT_EQ(refreshes(), 1) << "another size";
}

TEST(InfoWndTest, DestroyingFreesTheContentAndClearsTheVariable) {
    int destroyed = 0;
    InfoWnd* slot = nullptr;
    // create() is not called, so destruction must also work for a window that never got a host.
    auto wnd = std::make_unique<InfoWnd>(std::make_unique<Block>(1, 1, &destroyed), &slot);
    slot = wnd.get();
    wnd.reset();
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace zok
