#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/RecoveryStore.h"
#include "app/Shell.h"
#include "app/qt/FrameGate.h"
#include "app/qt/ProgramWatch.h"

namespace zok {

class QtFaultWindow;
class QtInfoWindow;
class QtHelpWindow;
class QtPanel;
class QtProgramWindow;
class QtStatusBar;
class QtTestsWindow;
class QtVariableTableWindow;
class Simulation;

// The main window "ZOK-Simulator": menus, the 1 ms timer, the keys of the whole application,
// the panel, and the platform side of the window logic.
class QtMainWindow : public QMainWindow, public Shell {
public:
    explicit QtMainWindow(Simulation& simulation);
    QtMainWindow(const QtMainWindow&) = delete;
    QtMainWindow& operator=(const QtMainWindow&) = delete;
    ~QtMainWindow() override;

    MainWindow& logic() noexcept { return logic_; }
    QtPanel& panel() noexcept { return *panel_; }
    QtStatusBar& status() noexcept { return *status_; }
    // The status bar follows the logic now, not only at its next 500 ms refresh.
    void refreshStatus();
    // The open view windows.
    std::vector<QtInfoWindow*> viewWindows() const;
    // The open window "Variablentabelle", or null.
    QtVariableTableWindow* variableTableWindow() const;

    void showError(const std::string& text) override;
    void showNote(const std::string& text) override;
    void showTableError(const std::string& text) override;
    std::optional<std::string> askProgramFile() override;
    void invalidate() override;
    void invalidateArea(const Rect& area) override;
    void openView(const char* title, std::unique_ptr<InfoWnd> view) override;
    void openViewAt(const char* title, std::unique_ptr<InfoWnd> view, const ViewPlace& place,
                    bool again) override;
    std::optional<Desktop> desktop() override;
    std::optional<ViewPlace> viewPlace(const InfoWnd& view) override;
    void closeView(InfoWnd& view) override;
    void openVariableTable(std::unique_ptr<VariableTableView> view) override;
    void openFaultWindow(FaultWindow& faults) override;
    // The window "Störungen" once opened, or null.
    QtFaultWindow* faultWindow() const;
    void setTicking(bool on) override;
    // The 1 ms timer runs (only while the program does).
    bool ticking() const { return timer_.isActive(); }
    void setChecked(Control control, bool on) override;
    void quit() override;
    void showHelp(int command) override;
    void watchProgram(const std::string& path) override;
    void storeSettings() override;
    void openTests(const std::string& program) override;
    bool testsOpen() const override;
    void runTests(const std::string& program) override;
    // The window "Prüfung", or null before a script was opened.
    QtTestsWindow* testsWindow() const;
    // The executable that runs the tests (`__tests`): this program itself unless told.
    void setTestsWorker(std::string worker) { testsWorker_ = std::move(worker); }
    void openProgramEditor(const std::string& path) override;
    // The open program window, or null.
    QtProgramWindow* programWindow() const;
    // Recovery copies left by a program that ended without saving: the newest is offered.
    void offerRecovery();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void addRecentMenu(QMenu* menu, const char* title);
    void closeAllViews();
    // A command of a menu, and the status bar after it.
    void command(int id);
    QtInfoWindow* makeViewWindow(const char* title, std::unique_ptr<InfoWnd> view);
    // A context menu of checkable options on a view, such as power flow on "KOP".
    void addViewMenu(QtInfoWindow& window, std::span<const MenuItem> items);

    MainWindow logic_;
    QtPanel* panel_;
    std::optional<FrameGate> repaint_;
    QTimer timer_;
    QtStatusBar* status_;
    QTimer statusTimer_;
    std::vector<QPointer<QtInfoWindow>> views_;
    QPointer<QtHelpWindow> help_;
    QPointer<QtTestsWindow> tests_;
    std::string testsWorker_ = "/proc/self/exe";
    ProgramWatch watch_;
    QPointer<QtVariableTableWindow> table_;
    QPointer<QtFaultWindow> faults_;
    RecoveryStore recovery_;
    QPointer<QtProgramWindow> program_;
};

QIcon appIcon();

} // namespace zok
