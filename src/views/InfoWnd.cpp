/*
 * Scrolls and repaints a view's content, and saves timed repaints that would change nothing. The
 * content is measured at creation, sizing sets the scroll ranges and goes back to the top left,
 * and keys end in the same clamped step as other scroll requests. Offsets are zero or negative:
 * they place the content's origin relative to the client area. A paint of the whole client area
 * stores a hash of its draw calls, which the timer compares with a fresh run that has no surface.
 */
#include "views/InfoWnd.h"

#include <algorithm>
#include <string_view>

#include "views/InfoDraw.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {

// Folds every call into a hash (FNV-1a), and passes it on to the surface behind, if any.
class PictureDraw final : public KOPDraw {
public:
    // Cell size and visible area come from the caller, not from the surface behind, so runs with
    // and without a surface give the same hash for the same content.
    PictureDraw(KOPDraw* behind, int cw, int lh, VisibleRect seen)
        : behind_(behind), cw_(cw), lh_(lh), seen_(seen) {}

    int charWidth() override { return cw_; }
    int lineHeight() override { return lh_; }
    void line(int x1, int y1, int x2, int y2) override {
        // The leading 1, 2 or 3 tells the kinds of call apart, so a line and a text never feed in
        // the same numbers.
        for (int v : {1, x1, y1, x2, y2})
            mix(v);
        if (behind_ != nullptr) behind_->line(x1, y1, x2, y2);
    }
    void text(int x, int y, const char* s) override {
        for (int v : {2, x, y})
            mix(v);
        for (char c : std::string_view(s))
            mix(static_cast<unsigned char>(c));
        // Marks the end of the text, so its last characters can't run together with the numbers of
        // the next call.
        mix(0);
        if (behind_ != nullptr) behind_->text(x, y, s);
    }
    void setPen(const Pen& pen) override {
        for (int v : {3, pen.red, pen.green, pen.blue, pen.width})
            mix(v);
        if (behind_ != nullptr) behind_->setPen(pen);
    }
    bool visibleRect(VisibleRect& r) override {
        r = seen_;
        return true;
    }

    void mix(int v) {
        for (int i = 0; i < 4; ++i) {
            hash ^= static_cast<std::uint8_t>(static_cast<unsigned>(v) >> (8 * i));
            hash *= 0x100000001b3u;
        }
    }
    std::uint64_t hash = 0xcbf29ce484222325u;

private:
    KOPDraw* behind_;
    int cw_, lh_;
    VisibleRect seen_;
};

} // namespace

InfoWnd::InfoWnd(std::unique_ptr<InfoDraw> c, InfoWnd** slot)
    : content(std::move(c)), handleSlot(slot) {}

InfoWnd::~InfoWnd() {
    // The slot may point to another window by now; that entry must stay.
    if (handleSlot != nullptr && *handleSlot == this) *handleSlot = nullptr;
}

void InfoWnd::create(ViewHost& host, int cw, int lh) {
    host_ = &host;
    charWidth = cw;
    lineHeight = lh;
    contentWidth = 10;
    contentHeight = 10;
    offsetX = 0;
    offsetY = 0;
    MeasuringDraw measure(charWidth, lineHeight);
    contentWidth = content->width(measure);
    contentHeight = content->height(measure);
}

void InfoWnd::size(int w, int h) {
    clientWidth = w;
    clientHeight = h;
    offsetX = 0;
    offsetY = 0;
    if (host_ == nullptr) return;
    // Content of 1000 pixels in a client area of 400 gives the range 0..600; content that fits
    // gives 0.
    host_->setScrollRange(ScrollAxis::Vertical, std::max(0, contentHeight - clientHeight));
    host_->setScrollRange(ScrollAxis::Horizontal, std::max(0, contentWidth - clientWidth));
    host_->setScrollPosition(ScrollAxis::Vertical, 0);
    host_->setScrollPosition(ScrollAxis::Horizontal, 0);
    host_->invalidate();
}

void InfoWnd::timer() {
    if (host_ == nullptr) return;
    // At pixel ratio 2 a repaint of a view fills four times the pixels; most refreshes of a
    // stopped simulation, and many of a running one, would paint the same picture again.
    if (shown_ && *shown_ == picture(nullptr)) return;
    host_->invalidate();
}

std::uint64_t InfoWnd::picture(KOPDraw* onto) {
    PictureDraw d(onto, charWidth, lineHeight, {-offsetX, -offsetY, clientWidth, clientHeight});
    // Origin and size go into the hash too, so a scroll or resize counts as a change even if the
    // draw calls stay the same.
    for (int v : {offsetX, offsetY, clientWidth, clientHeight})
        d.mix(v);
    content->draw(d);
    return d.hash;
}

void InfoWnd::paint(KOPDraw& surface) {
    VisibleRect seen;
    const bool whole = surface.visibleRect(seen) && seen.x <= -offsetX && seen.y <= -offsetY &&
                       seen.x + seen.width >= clientWidth - offsetX &&
                       seen.y + seen.height >= clientHeight - offsetY;
    if (whole) {
        shown_ = picture(&surface);
        return;
    }
    // A strip (after scrolling) or a surface that cannot tell: the picture is no longer known.
    shown_.reset();
    content->draw(surface);
}

void InfoWnd::keyDown(ViewKey key) {
    switch (key) {
    case ViewKey::PageUp:
        scroll(ScrollAxis::Vertical, ScrollRequest::PageUp);
        break;
    case ViewKey::PageDown:
        scroll(ScrollAxis::Vertical, ScrollRequest::PageDown);
        break;
    case ViewKey::End:
        scroll(ScrollAxis::Vertical, ScrollRequest::Bottom);
        break;
    case ViewKey::Home:
        scroll(ScrollAxis::Vertical, ScrollRequest::Top);
        break;
    case ViewKey::Up:
        scroll(ScrollAxis::Vertical, ScrollRequest::LineUp);
        break;
    case ViewKey::Down:
        scroll(ScrollAxis::Vertical, ScrollRequest::LineDown);
        break;
    case ViewKey::Left:
        scroll(ScrollAxis::Horizontal, ScrollRequest::LineUp);
        break;
    case ViewKey::Right:
        scroll(ScrollAxis::Horizontal, ScrollRequest::LineDown);
        break;
    }
}

void InfoWnd::scroll(ScrollAxis axis, ScrollRequest request, int thumbPosition) {
    bool vertical = axis == ScrollAxis::Vertical;
    int& o = vertical ? offsetY : offsetX;
    int e = vertical ? contentHeight : contentWidth;
    int k = vertical ? clientHeight : clientWidth;
    int line = vertical ? lineHeight : charWidth;
    int page = vertical ? pageLines * lineHeight : pageColumns * charWidth;

    // How far the view moves on through the content: a positive d goes down or right and lowers
    // the offset.
    int d = 0;
    switch (request) {
    case ScrollRequest::LineUp:
        d = -line;
        break;
    case ScrollRequest::LineDown:
        d = line;
        break;
    case ScrollRequest::PageUp:
        d = -page;
        break;
    case ScrollRequest::PageDown:
        d = page;
        break;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
        // Makes the new offset -thumbPosition: with o at -100 and the thumb at 250, d is 150 and o
        // becomes -250.
        d = thumbPosition + o;
        break;
    case ScrollRequest::Top:
        d = o;
        break;
    case ScrollRequest::Bottom:
        d = e + o - k;
        break;
    case ScrollRequest::EndScroll:
        d = 0;
        break;
    }
    // Keeps the offset within k - e..0. With e 1000, k 400 and o -590, a line of 16 would reach
    // -606, so d is cut to 10 and o ends at -600. The check for small content must come last:
    // there k - e is positive, and the second check would push the offset above 0.
    if (o - d > 0) d = o;
    if (o - d < k - e) d = o + e - k;
    if (e < k) d = o;
    o -= d;
    if (host_ == nullptr) return;
    host_->setScrollPosition(axis, -o);
    // After clamping, d is the distance really moved, so pixels and offset stay in step.
    host_->scrollPixels(axis, -d);
}

} // namespace zok
