#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/Canvas.h"

namespace zok {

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
    // Destroys the view's window; the view clears its handle variable on the way.
    virtual void closeView(InfoWnd& view) = 0;
    // Shows the window "Variablentabelle", which owns the view from now on. Without a window
    // of its own the view goes at once.
    virtual void openVariableTable(std::unique_ptr<VariableTableView> view) { (void)view; }
    // The 1 ms timer is needed only while the program runs (a stopped tick does nothing): a
    // stopped simulator sleeps.
    virtual void setTicking(bool on) { (void)on; }
    // Sets a mark; the controls never change their marks themselves.
    virtual void setChecked(Control control, bool on) = 0;
    // Closes the main window, which ends the application.
    virtual void quit() = 0;
    // A page of the documentation in a window of its own, or the about box (the commands of
    // the menu "Hilfe").
    virtual void showHelp(int command) = 0;
    // Watch this program file and report changes on disk to MainWindow::programChanged.
    virtual void watchProgram(const std::string& path) = 0;
    // The recent programs or the reload option changed; keep them for the next start.
    virtual void storeSettings() = 0;
};

} // namespace zok
