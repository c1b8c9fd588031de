#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Canvas.h"
#include "app/MainWindow.h"
#include "app/Shell.h"
#include "app/VariableTableView.h"
#include "sim/Simulation.h"
#include "views/InfoWnd.h"

namespace zok {

// The panel's canvas in the page. A paint is recorded first and goes to the page (page.js
// draws what it says) only when it differs from the one before: the window logic repaints
// after every tick, and most ticks change nothing that shows.
class WebCanvas final : public Canvas {
public:
    void text(int x, int y, std::string_view s, std::optional<Color> background,
              Color ink) override;
    void sprite(const Rect& source, const Rect& destination) override;

    // Starts a new recording; the last one is kept to compare with.
    void begin();
    // True when the recording differs from the last one sent (or `always`): then it is sent.
    bool send(bool always);

private:
    void put(int value);
    int take(std::size_t& at) const;

    std::string recording_;
    std::string sent_;
};

// A view window inside the page: a movable element with a canvas of its own.
class WebView final : public ViewHost {
public:
    WebView(int id, std::unique_ptr<InfoWnd> view) : id(id), view(std::move(view)) {}
    void setScrollRange(ScrollAxis axis, int max) override;
    void setScrollPosition(ScrollAxis axis, int position) override;
    void scrollPixels(ScrollAxis axis, int pixels) override;
    void invalidate() override { dirty = true; }
    void paint();

    int id;
    std::unique_ptr<InfoWnd> view;
    bool dirty = true;
};

// The browser's side of the window logic: the same MainWindow as the desktop's, reached
// through the page's canvas, elements and events.
class WebPage final : public Shell {
public:
    WebPage();

    void showError(const std::string& text) override;
    // A page cannot wait for the file picker: it opens, and the chosen file is loaded by
    // loadProgram when the page has it; the question itself answers "nothing yet".
    std::optional<std::string> askProgramFile() override;
    void invalidate() override { dirty_ = true; }
    void openView(const char* title, std::unique_ptr<InfoWnd> view) override;
    void closeView(InfoWnd& view) override;
    void openVariableTable(std::unique_ptr<VariableTableView> view) override;
    void setChecked(Control control, bool on) override;
    void quit() override {}
    void showHelp(int command) override;
    void watchProgram(const std::string&) override {} // a browser's files do not change
    void storeSettings() override;

    // One animation frame at `nowMs` (the page's clock): the 1 ms ticks that passed, at most
    // 100, then one paint of what changed.
    void frame(double nowMs);
    void paint();
    void closeViewWindow(int id);
    WebView* view(int id);
    void statusChanged() { statusDirty_ = true; }
    // The window "Variablentabelle" while it is open, or null.
    VariableTableView* table() const noexcept { return table_.get(); }
    void closeTable();

    Simulation simulation;
    MainWindow window;

private:
    std::map<int, std::unique_ptr<WebView>> views_;
    int nextView_ = 1;
    bool dirty_ = true;
    WebCanvas canvas_;
    std::unique_ptr<VariableTableView> table_;
    bool statusDirty_ = true;
    std::optional<double> lastTick_;
    double lastViewTimer_ = 0;
    double lastStatus_ = 0;
};

} // namespace zok
