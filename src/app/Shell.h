#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/Canvas.h"
#include "app/ViewPlace.h"

namespace zok {

class FaultWindow;
class InfoWnd;
class VariableTableView;

enum class ControlKind { Group, WorkpieceBox, AreaButton };

// A check box or radio button of the panel, by kind and index within its group.
struct Control {
    ControlKind kind = ControlKind::Group;
    int index = 0;
    friend bool operator==(const Control&, const Control&) = default;
};

// What the window logic needs from the platform.
class Shell {
public:
    virtual ~Shell() = default;
    // Modal; caption "Fehler", error icon, OK.
    virtual void showError(const std::string& text) = 0;
    // The same over the window "Variablentabelle", whose controls caused it.
    virtual void showTableError(const std::string& text) { showError(text); }
    // A note that is no error, such as a recent program that is gone; modal, OK.
    virtual void showNote(const std::string& text) { showError(text); }
    // The "Programm laden" dialog; nothing when the user cancels.
    virtual std::optional<std::string> askProgramFile() = 0;
    // Repaint the whole panel without erasing it first.
    virtual void invalidate() = 0;
    // Repaint this part of the panel (client pixels); the paint still draws the whole
    // panel, of which only this part needs to reach the screen.
    virtual void invalidateArea(const Rect& area) {
        (void)area;
        invalidate();
    }
    // Shows a top-level view window that owns the view from now on.
    virtual void openView(const char* title, std::unique_ptr<InfoWnd> view) = 0;
    // The same with its window's place given; `again` when it opens again after a reload (the
    // window the user works in keeps the keys). Platforms that place their windows
    // themselves ignore the place.
    virtual void openViewAt(const char* title, std::unique_ptr<InfoWnd> view,
                            const ViewPlace& place, bool again);
    // Where the windows stand now, for placing a view; nothing where the platform places
    // its windows itself.
    virtual std::optional<Desktop> desktop() { return std::nullopt; }
    // Where the view's window stands now; nothing when that is not known.
    virtual std::optional<ViewPlace> viewPlace(const InfoWnd& view) {
        (void)view;
        return std::nullopt;
    }
    // Destroys the view's window; the view clears its handle variable on the way.
    virtual void closeView(InfoWnd& view) = 0;
    // Shows the window "Variablentabelle", which owns the view from now on. Without a window
    // of its own the view goes at once.
    virtual void openVariableTable(std::unique_ptr<VariableTableView> view);
    // Shows the window "Störungen" (or raises it); the logic stays the main window's.
    virtual void openFaultWindow(FaultWindow& faults) { (void)faults; }
    // The 1 ms timer is needed only while the program runs (a stopped tick does nothing): a
    // stopped simulator sleeps.
    virtual void setTicking(bool on) { (void)on; }
    // The program window on the file, or on a new program for an empty path.
    virtual void openProgramEditor(const std::string& path) { (void)path; }
    // Sets a mark; the controls never change their marks themselves.
    virtual void setChecked(Control control, bool on) = 0;
    // Closes the main window, which ends the application.
    virtual void quit() = 0;
    // A page of the documentation in a window of its own, or the about box (the commands of
    // the menu "Hilfe").
    virtual void showHelp(int command) = 0;
    // Watch this program file and report changes on disk to MainWindow::programChanged.
    virtual void watchProgram(const std::string& path) = 0;
    // The recent programs, the reload option or a view's place changed; keep them for the
    // next start.
    virtual void storeSettings() = 0;
    // The window "Prüfung": choose a test script and show it (Datei › "Prüfung öffnen…"),
    // whether it is open, and run its script against the program file.
    virtual void openTests(const std::string& program) { (void)program; }
    virtual bool testsOpen() const { return false; }
    virtual void runTests(const std::string& program) { (void)program; }
};

} // namespace zok
