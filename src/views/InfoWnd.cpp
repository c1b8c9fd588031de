#include "views/InfoWnd.h"

#include <algorithm>

#include "views/InfoDraw.h"
#include "views/KOPDraw.h"

namespace zok {

InfoWnd::InfoWnd(std::unique_ptr<InfoDraw> c, InfoWnd** slot)
    : content(std::move(c)), handleSlot(slot) {}

InfoWnd::~InfoWnd() {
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
    host_->setScrollRange(ScrollAxis::Vertical, std::max(0, contentHeight - clientHeight));
    host_->setScrollRange(ScrollAxis::Horizontal, std::max(0, contentWidth - clientWidth));
    host_->setScrollPosition(ScrollAxis::Vertical, 0);
    host_->setScrollPosition(ScrollAxis::Horizontal, 0);
    host_->invalidate();
}

void InfoWnd::timer() {
    if (host_ != nullptr) host_->invalidate();
}

void InfoWnd::paint(KOPDraw& surface) {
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
    if (o - d > 0) d = o;
    if (o - d < k - e) d = o + e - k;
    if (e < k) d = o;
    o -= d;
    if (host_ == nullptr) return;
    host_->setScrollPosition(axis, -o);
    host_->scrollPixels(axis, -d);
}

} // namespace zok
