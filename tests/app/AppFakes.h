/*
 * Stands in for the platform in tests: calls to the shell and the canvas are kept in public
 * fields, and no real window is opened. A test sets the answers first, such as nextFile, screen or
 * onError, runs the window logic, and then compares the records. Views handed over are owned by
 * the fake and stay alive until closed or until the fake goes. TempProgram and program supply the
 * program files such tests open.
 */
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Canvas.h"
#include "app/FaultWindow.h"
#include "app/Shell.h"
#include "app/SpriteSheet.h"
#include "app/VariableTableView.h"
#include "views/InfoWnd.h"

namespace zok::test {

// Records what the window logic asks of the platform.
class FakeShell : public Shell {
public:
    struct View {
        std::string title;
        std::unique_ptr<InfoWnd> view;
    };

    void showError(const std::string& text) override {
        // Stored before the callback runs, so onError already finds the text in errors.
        errors.push_back(text);
        if (onError) onError();
    }
    void showNote(const std::string& text) override { notes.push_back(text); }
    void showTableError(const std::string& text) override { tableErrors.push_back(text); }
    std::optional<std::string> askProgramFile() override {
        ++dialogs;
        // The answer is not used up: each further dialog gets the same file until the test changes
        // it.
        return nextFile;
    }
    void invalidate() override { ++invalidations; }
    void invalidateArea(const Rect& area) override {
        // Counted together with full repaints, so invalidations is the total and areas holds just
        // the partial ones.
        ++invalidations;
        areas.push_back(area);
    }
    // The view is only stored, without create or size, and gets no entry in places, so viewPlace
    // returns nothing for it.
    void openView(const char* title, std::unique_ptr<InfoWnd> view) override {
        views.push_back({title, std::move(view)});
    }
    void openViewAt(const char* title, std::unique_ptr<InfoWnd> view, const ViewPlace& place,
                    bool again) override {
        // A window of the place's size: the view can scroll in it.
        view->create(host, 8, 15);
        view->size(place.width, place.height);
        // Keyed by the object's address, which stays the same when the pointer moves into views.
        // This must come before that move, which leaves VIEW null.
        places[view.get()] = place;
        openedAgain.push_back(again);
        views.push_back({title, std::move(view)});
    }
    std::optional<Desktop> desktop() override { return screen; }
    std::optional<ViewPlace> viewPlace(const InfoWnd& view) override {
        auto at = places.find(&view);
        if (at == places.end()) return std::nullopt;
        return at->second;
    }
    void closeView(InfoWnd& view) override {
        // The place goes first, as the next line destroys the view and leaves the reference
        // dangling. Pointers a test got from view() end here too.
        places.erase(&view);
        std::erase_if(views, [&](const View& v) { return v.view.get() == &view; });
    }
    void setChecked(Control control, bool on) override { checks.push_back({control, on}); }
    void setTicking(bool on) override { ticking = on; }
    void openVariableTable(std::unique_ptr<VariableTableView> view) override {
        table = std::move(view);
    }
    void quit() override { ++quits; }
    void watchProgram(const std::string& path) override { watched = path; }
    void storeSettings() override { ++stores; }
    void showHelp(int command) override { helpShown.push_back(command); }
    // Only the address is kept; the window belongs to the caller and must outlive its use through
    // faultWindow.
    void openFaultWindow(FaultWindow& window) override { faultWindow = &window; }

    // Gives the first view opened under TITLE, or null. The fake keeps ownership.
    InfoWnd* view(const std::string& title) {
        for (View& v : views)
            if (v.title == title) return v.view.get();
        return nullptr;
    }

    std::vector<std::string> errors;
    std::vector<std::string> notes;
    std::vector<std::string> tableErrors;
    std::function<void()> onError;
    std::optional<std::string> nextFile;
    int dialogs = 0;
    int invalidations = 0;
    std::vector<Rect> areas; // the parts repainted, in order
    bool ticking = false;
    int quits = 0;
    std::string watched;
    int stores = 0;
    std::vector<int> helpShown;
    std::vector<View> views;
    std::unique_ptr<VariableTableView> table;
    std::vector<std::pair<Control, bool>> checks;
    FaultWindow* faultWindow = nullptr;
    // Set, the views open at places; each view window stands at places[view].
    std::optional<Desktop> screen;
    std::map<const InfoWnd*, ViewPlace> places;
    std::vector<bool> openedAgain;

private:
    // Takes the requests of views opened at a place and drops them, so a view's own repaints do
    // not count in invalidations.
    class Host : public ViewHost {
        void setScrollRange(ScrollAxis, int) override {}
        void setScrollPosition(ScrollAxis, int) override {}
        void scrollPixels(ScrollAxis, int) override {}
        void invalidate() override {}
    } host;
};

// Keeps every call as one line of text, sprite cells by name.
class RecordingCanvas : public Canvas {
public:
    // A background is added only when given, and the ink only when it is not black. "Hi" at 3,5 in
    // red without a background gives "text 3,5 Hi in 255,0,0".
    void text(int x, int y, std::string_view s, std::optional<Color> background,
              Color ink) override {
        std::string line =
            "text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(s);
        if (background)
            line += " on " + std::to_string(background->r) + "," + std::to_string(background->g) +
                    "," + std::to_string(background->b);
        if (ink != Color{0, 0, 0})
            line += " in " + std::to_string(ink.r) + "," + std::to_string(ink.g) + "," +
                    std::to_string(ink.b);
        calls.push_back(line);
    }
    void sprite(const Rect& source, const Rect& d) override {
        // A source that matches no named cell gives null, which a std::string must not be built
        // from; it is recorded as "?".
        const char* name = spriteCellName(source);
        calls.push_back(std::string(name ? name : "?") + " " + std::to_string(d.x) + "," +
                        std::to_string(d.y) + " " + std::to_string(d.width) + "x" +
                        std::to_string(d.height));
    }

    std::vector<std::string> calls;
};

// A program file in a fresh temporary folder, removed with the object.
class TempProgram {
public:
    explicit TempProgram(const std::string& text, const std::string& name = "program.awl") {
        // The process id keeps test programs running side by side apart, the counter the objects
        // within one process.
        static int counter = 0;
        dir_ = std::filesystem::temp_directory_path() /
               ("zok-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / name).string();
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the constructor returns. Binary mode keeps the line ends as given.
        std::ofstream(path_, std::ios::binary) << text;
    }
    // A copy would remove the folder while the other object still uses it.
    TempProgram(const TempProgram&) = delete;
    TempProgram& operator=(const TempProgram&) = delete;
    ~TempProgram() {
        // With an error code a failed removal is passed over; an exception leaving a destructor
        // would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::filesystem::path dir_;
    std::string path_;
};

// One organization block with the given networks, each a list of instruction lines.
inline std::string program(const std::vector<std::string>& networks) {
    std::string text = "ORGANIZATION_BLOCK OB1:MAIN\nBEGIN\n";
    // Networks are numbered from 1 in the order given. An empty list gives a block without
    // networks.
    int n = 0;
    for (const std::string& body : networks)
        text += "NETWORK " + std::to_string(++n) + "\n" + body + "\n";
    return text + "END_ORGANIZATION_BLOCK\n";
}

} // namespace zok::test
