/*
 * Carries the window logic's drawing and requests to the page's script, and drives that logic from
 * the page's animation frames. A frame runs the elapsed ticks, then the timed refreshes of views,
 * table and status texts, and paints last. The panel is first recorded as bytes and replayed to
 * the page when it changed, while a view draws straight into its own element. Between frames,
 * changes mostly set dirty flags, which the next paint or status update clears.
 */
#include "app/web/WebPage.h"

#include <emscripten.h>

#include <chrono>
#include <string>

#include "app/CommandTable.h"
#include "app/PlantPanel.h"
#include "app/SpriteSheet.h"
#include "views/KOPDraw.h"

// What page.js does for us; it keeps its state in the global ZokPage.
// clang-format off
EM_JS(void, jsPanelBegin, (int window), { ZokPage.panelBegin(window); });
EM_JS(int, jsPanelFresh, (), { return ZokPage.panelFresh(); });
// A background of -1 means none. UTF8ToString reads up to the terminating zero, so s must have
// one.
EM_JS(void, jsText, (int x, int y, const char* s, int background, int ink),
      { ZokPage.text(x, y, UTF8ToString(s), background, ink); });
// A result of 0 asks the caller to draw the cell before it calls jsSpriteEnd.
EM_JS(int, jsSpriteBegin, (int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh),
      { return ZokPage.spriteBegin(sx, sy, sw, sh, dx, dy, dw, dh); });
EM_JS(void, jsSpriteEnd, (), { ZokPage.spriteEnd(); });
EM_JS(void, jsFill, (int x, int y, int w, int h, int c), { ZokPage.fill(x, y, w, h, c); });
EM_JS(void, jsDisc, (double cx, double cy, double r, int c), { ZokPage.disc(cx, cy, r, c); });
EM_JS(void, jsLine, (double x1, double y1, double x2, double y2, double w, int c),
      { ZokPage.line(x1, y1, x2, y2, w, c); });
EM_JS(void, jsTriangle, (double x1, double y1, double x2, double y2, double x3, double y3, int c),
      { ZokPage.triangle(x1, y1, x2, y2, x3, y3, c); });
EM_JS(void, jsShowError, (const char* s), { ZokPage.showError(UTF8ToString(s)); });
EM_JS(void, jsPickProgram, (), { ZokPage.pickProgram(); });
EM_JS(void, jsSetChecked, (int kind, int index, int on), { ZokPage.setChecked(kind, index, on); });
EM_JS(void, jsStoreSettings, (const char* recent, int reloadOnSave),
      { ZokPage.storeSettings(UTF8ToString(recent), reloadOnSave); });
EM_JS(void, jsShowHelp, (const char* file, const char* title),
      { ZokPage.showHelp(UTF8ToString(file), UTF8ToString(title)); });
EM_JS(void, jsOpenView, (int id, const char* title, int width, int height),
      { ZokPage.openView(id, UTF8ToString(title), width, height); });
EM_JS(void, jsCloseView, (int id), { ZokPage.closeView(id); });
EM_JS(void, jsViewScrollRange, (int id, int vertical, int max), { ZokPage.viewScrollRange(id, vertical, max); });
EM_JS(void, jsViewScrollPosition, (int id, int vertical, int position),
      { ZokPage.viewScrollPosition(id, vertical, position); });
EM_JS(void, jsViewBegin, (int id, int originX, int originY), { ZokPage.viewBegin(id, originX, originY); });
EM_JS(void, jsViewLine, (int x1, int y1, int x2, int y2), { ZokPage.viewLine(x1, y1, x2, y2); });
EM_JS(void, jsViewText, (int x, int y, const char* s), { ZokPage.viewText(x, y, UTF8ToString(s)); });
EM_JS(void, jsViewPen, (int r, int g, int b, int width), { ZokPage.viewPen(r, g, b, width); });
EM_JS(void, jsOpenTable, (), { ZokPage.openTable(); });
EM_JS(void, jsCloseTable, (), { ZokPage.closeTable(); });
EM_JS(void, jsRefreshTable, (), { ZokPage.refreshTable(); });
EM_JS(void, jsStatus, (const char* s), { ZokPage.status(UTF8ToString(s)); });
// clang-format on

namespace zok {

namespace {

// The views' character cell, as the CLI's SVG draws them.
constexpr int cellWidth = 8;
constexpr int cellHeight = 15;
constexpr int viewWidth = 560;
constexpr int viewHeight = 360;

// Packs a colour as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. No colour comes out negative, which
// leaves -1 free to mean "no background".
int rgb(Color c) {
    return c.r << 16 | c.g << 8 | c.b;
}

// Draws one sprite cell with the page's primitives; used only between jsSpriteBegin and
// jsSpriteEnd.
class WebPen final : public SpritePen {
public:
    void fill(const Rect& r, Color c) override { jsFill(r.x, r.y, r.width, r.height, rgb(c)); }
    void disc(double cx, double cy, double radius, Color c) override {
        jsDisc(cx, cy, radius, rgb(c));
    }
    void line(double x1, double y1, double x2, double y2, double width, Color c) override {
        jsLine(x1, y1, x2, y2, width, rgb(c));
    }
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                  Color c) override {
        jsTriangle(x1, y1, x2, y2, x3, y3, rgb(c));
    }
};

// The drawing calls carry no view id, so jsViewBegin must have named the view before the first of
// them. The cell size is constant; the layout never has to ask the browser for font measures.
class WebKOPDraw final : public KOPDraw {
public:
    int charWidth() override { return cellWidth; }
    int lineHeight() override { return cellHeight; }
    void line(int x1, int y1, int x2, int y2) override { jsViewLine(x1, y1, x2, y2); }
    void text(int x, int y, const char* s) override { jsViewText(x, y, s); }
    void setPen(const Pen& pen) override { jsViewPen(pen.red, pen.green, pen.blue, pen.width); }
};

// The steady clock does not jump when the system time is set, so differences between two readings
// stay usable.
std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// The recording: a kind byte, then ints, and a text's bytes after its length.
enum : char { recordText = 't', recordSprite = 's' };

// Appends the int's bytes as they lie in memory; take() reads them back in the same program, so
// byte order does not matter.
void WebCanvas::put(int value) {
    recording_.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies the bytes instead of casting the pointer: after kind bytes and texts of any length the
// ints may be unaligned. Moves `at` on to the next value.
int WebCanvas::take(std::size_t& at) const {
    int value = 0;
    sent_.copy(reinterpret_cast<char*>(&value), sizeof value, at);
    at += sizeof value;
    return value;
}

// The length goes before the text, so its bytes may themselves be 't' or 's' without being taken
// for a new record. With 4-byte ints, "AB" takes 1 + 5 * 4 + 2 = 23 bytes.
void WebCanvas::text(int x, int y, std::string_view s, std::optional<Color> background, Color ink) {
    recording_ += recordText;
    for (int v : {x, y, background ? rgb(*background) : -1, rgb(ink), int(s.size())})
        put(v);
    recording_ += s;
}

// The order source, then destination, each as x, y, width, height, must match the reading in
// send().
void WebCanvas::sprite(const Rect& source, const Rect& destination) {
    recording_ += recordSprite;
    for (int v : {source.x, source.y, source.width, source.height, destination.x, destination.y,
                  destination.width, destination.height})
        put(v);
}

void WebCanvas::begin() {
    recording_.clear();
}

// Needs a begin() and a full paint before each call. After the swap recording_ holds the older
// picture, and a second send without begin() would put that one back on the page.
bool WebCanvas::send(bool always) {
    if (!always && recording_ == sent_) return false;
    sent_.swap(recording_);
    jsPanelBegin(rgb(windowColor));
    std::string text;
    // No step in the loop head: each branch moves `at` past its own record.
    for (std::size_t at = 0; at < sent_.size();) {
        const char kind = sent_[at++];
        if (kind == recordText) {
            const int x = take(at), y = take(at), background = take(at), ink = take(at);
            const auto size = static_cast<std::size_t>(take(at));
            // A copy, because in sent_ the next record follows the text directly, with no
            // terminating zero between them.
            text.assign(sent_, at, size);
            at += size;
            jsText(x, y, text.c_str(), background, ink);
            continue;
        }
        // Braces evaluate the four takes from left to right. As arguments in parentheses their
        // order would be open and the fields could be mixed up.
        const Rect source{take(at), take(at), take(at), take(at)};
        const Rect destination{take(at), take(at), take(at), take(at)};
        // The page keeps each cell it was given once; only a new one is drawn.
        if (jsSpriteBegin(source.x, source.y, source.width, source.height, destination.x,
                          destination.y, destination.width, destination.height) == 0) {
            WebPen pen;
            drawSpriteCell(source, pen);
        }
        jsSpriteEnd();
    }
    return true;
}

void WebView::setScrollRange(ScrollAxis axis, int max) {
    jsViewScrollRange(id, axis == ScrollAxis::Vertical ? 1 : 0, max);
    dirty = true;
}

void WebView::setScrollPosition(ScrollAxis axis, int position) {
    jsViewScrollPosition(id, axis == ScrollAxis::Vertical ? 1 : 0, position);
    dirty = true;
}

// Nothing is shifted on the canvas: the whole view is drawn again at its new scroll origin.
void WebView::scrollPixels(ScrollAxis, int) {
    dirty = true;
}

// The flag is cleared first, so an invalidate() during the painting is kept for the next frame.
void WebView::paint() {
    dirty = false;
    jsViewBegin(id, view->offsetX, view->offsetY); // the scroll origin, 0 or less
    WebKOPDraw draw;
    view->paint(draw);
}

// `simulation` is declared before `window` and so exists when the window takes it. Members
// declared after `window`, such as views_ and canvas_, do not exist yet while its constructor
// runs.
WebPage::WebPage() : window(simulation, *this) {}

// Marks the status texts too, so the next frame renews them without waiting for the period.
void WebPage::showError(const std::string& text) {
    statusChanged();
    jsShowError(text.c_str());
}

std::optional<std::string> WebPage::askProgramFile() {
    jsPickProgram();
    return std::nullopt;
}

// The page's element must exist before create() and size(), which are given a host that sends
// scroll settings to it by id. The host lives on the heap, so the reference passed to create()
// stays good when the pointer moves into the map. Ids count up and are not used again.
void WebPage::openView(const char* title, std::unique_ptr<InfoWnd> view) {
    const int id = nextView_++;
    auto host = std::make_unique<WebView>(id, std::move(view));
    jsOpenView(id, title, viewWidth, viewHeight);
    host->view->create(*host, cellWidth, cellHeight);
    host->view->size(viewWidth, viewHeight);
    views_.emplace(id, std::move(host));
}

// Finds the view by its address; one that is not here is ignored. After the erase both the
// iterator and `view` are dead, hence the immediate return.
void WebPage::closeView(InfoWnd& view) {
    for (auto it = views_.begin(); it != views_.end(); ++it) {
        if (it->second->view.get() != &view) continue;
        jsCloseView(it->first);
        views_.erase(it); // the view clears the main window's handle as it goes
        return;
    }
}

void WebPage::openVariableTable(std::unique_ptr<VariableTableView> view) {
    table_ = std::move(view);
    jsOpenTable();
}

void WebPage::closeTable() {
    table_.reset(); // clears the main window's handle; the rows stay with the main window
    jsCloseTable();
}

// An id whose view has already gone does nothing.
void WebPage::closeViewWindow(int id) {
    if (WebView* v = view(id)) closeView(*v->view);
}

// Null for an unknown id. The map keeps ownership, so the pointer is good only until that view
// closes.
WebView* WebPage::view(int id) {
    auto it = views_.find(id);
    return it == views_.end() ? nullptr : it->second.get();
}

void WebPage::setChecked(Control control, bool on) {
    jsSetChecked(static_cast<int>(control.kind), control.index, on ? 1 : 0);
}

void WebPage::showHelp(int command) {
    // The about box has no page: an empty file name.
    const std::optional<HelpPage> help = helpPage(command);
    jsShowHelp(help ? help->file : "", help ? help->title : "Über ZOK-Simulator");
}

// Each path is followed by a line break, the last one too; an empty list gives an empty text.
void WebPage::storeSettings() {
    std::string recent;
    for (const std::string& path : window.recentPrograms)
        recent += path + '\n';
    jsStoreSettings(recent.c_str(), window.reloadOnSave ? 1 : 0);
}

void WebPage::frame(double nowMs) {
    // The desktop's 1 ms timer, caught up once a frame; a frame after a long pause (a hidden
    // tab) runs no more than 100 ticks and leaves the rest.
    if (!lastTick_) lastTick_ = nowMs;
    // Whole milliseconds only; the fraction stays in lastTick_ for later. With frames 16.7 ms
    // apart the first gives 16 ticks and leaves 0.7, the next has 17.4 and gives 17.
    int ticks = static_cast<int>(nowMs - *lastTick_);
    if (ticks > 100) {
        ticks = 100;
        // The rest is dropped, not deferred: after 5000 ms away 100 ticks run and 4900 are never
        // made up.
        lastTick_ = nowMs;
    } else {
        *lastTick_ += ticks;
    }
    for (int i = 0; i < ticks; ++i)
        window.timerTick();
    // Set to now rather than moved on by one period, so missed periods do not bring a burst of
    // refreshes.
    if (nowMs - lastViewTimer_ >= InfoWnd::repaintPeriodMs) {
        lastViewTimer_ = nowMs;
        // The views' timers rest while runFlag is 0; the table is refreshed regardless.
        if (window.runFlag != 0)
            for (auto& [id, v] : views_)
                v->view->timer();
        if (table_) jsRefreshTable();
    }
    if (statusDirty_ || nowMs - lastStatus_ >= InfoWnd::repaintPeriodMs) {
        lastStatus_ = nowMs;
        statusDirty_ = false;
        const StatusTexts t = window.statusTexts(steadyMicros());
        // Six texts in one call, parted by tabs; an empty one keeps its tab, so the positions stay
        // fixed.
        jsStatus((t.file + '\t' + t.state + '\t' + t.clock + '\t' + t.rate + '\t' + t.scanTime +
                  '\t' + t.forced)
                     .c_str());
    }
    // Last, so that what the ticks and timers marked shows in this same frame.
    paint();
}

void WebPage::paint() {
    // A canvas made anew (the first paint, another pixel ratio) needs everything again.
    const bool fresh = jsPanelFresh() != 0;
    if (dirty_ || fresh) {
        // Cleared before the window paints, so an invalidate() from within is not lost.
        dirty_ = false;
        canvas_.begin();
        window.paint(canvas_);
        canvas_.send(fresh);
    }
    for (auto& [id, v] : views_)
        if (v->dirty) v->paint();
}

} // namespace zok
