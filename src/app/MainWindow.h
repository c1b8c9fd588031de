#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "app/PlantPanel.h"
#include "app/StatusBar.h"
#include "app/ViewPlace.h"
#include "core/ErrorPlace.h"
#include "core/Language.h"

namespace zok {

class FaultWindow;
class InfoDraw;
class InfoWnd;
class LadderView;
class Simulation;
class VariableTable;
class VariableTableView;

// The main window without a toolkit: run control, commands, loading, views and the error
// display, with the plant panel in its client area. The platform calls in through the
// handlers below and is reached through the Shell.
class MainWindow {
public:
    MainWindow(Simulation& simulation, Shell& shell);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The state of the menu item, and of its key.
    bool isEnabled(int id) const;
    // The mark of an option item; nothing for an item that is no option.
    std::optional<bool> isChecked(int id) const;
    // A menu choice: runs the command if it is enabled now.
    void command(int id);
    // A key offered to the accelerators first; true when it is one (it is then used up,
    // even if its command is grayed and does not run).
    bool accelerator(KeyStroke key);
    // The 1 ms window timer.
    void timerTick();
    // "Laden" without the dialog: views closed, the program loaded and reset, then run.
    // False when the load failed (the error has been shown).
    bool loadProgram(const std::string& path);
    // The last chosen program once more; the views that were open open again after it.
    void reloadProgram();
    // A program the program window saved: loaded as "Neu laden" loads, the views reopened.
    void loadSavedProgram(const std::string& path);
    const std::string& programPath() const noexcept { return programPath_; }
    // The watched program changed on disk (an editor saved it).
    void programChanged();

    // RUN, STOP, or FEHLER from an error that stopped the run until the run goes on.
    RunState runState() const noexcept;
    // The status bar's texts; nowMicros from a steady clock.
    StatusTexts statusTexts(std::int64_t nowMicros);

    // The panel in the client area.
    void paint(Canvas& canvas);
    void mouseDown(int x, int y);
    void typeChar(char c);
    void keyDown(PanelInputs::Key key);
    void clicked(Control control);

    PlantPanel panel;
    int runFlag = 0;
    // The open views; null while closed (a view clears its own variable when it goes).
    InfoWnd* kopWindow = nullptr;
    InfoWnd* asiWindow = nullptr;
    InfoWnd* cpuWindow = nullptr;
    // Kept between runs by the platform; the newest first.
    std::vector<std::string> recentPrograms;
    bool reloadOnSave = true;
    static constexpr std::size_t recentCount = 5;
    VariableTableView* tableWindow = nullptr;

    // The rows of the Variablentabelle; they outlive its window.
    std::unique_ptr<VariableTable> variables;
    // The window "Störungen"; it outlives its window, as a hidden exercise must.
    std::unique_ptr<FaultWindow> faults;
    // The view option of "KOP": power flow, on until the user turns it off.
    bool powerFlowShown = true;
    // The language of the system's texts the window shows: the error box, the views' words.
    // German, as specified, unless the platform is told otherwise.
    Language language = Language::German;
    // The content of the open view "KOP", or null.
    LadderView* ladderView() const;

    // Where each view ("KOP", "ASI", "CPU") stood when it last closed; kept between runs by
    // the platform. A view opens there again while that lies on the screen.
    std::map<std::string, ViewPlace> viewPlaces;
    // The platform is closing the view's window (the user closed it, or the program ends):
    // its place is kept.
    void viewClosing(InfoWnd& view);
    // The client size of a view that opens for the first time.
    static constexpr int viewWidth = 640;
    static constexpr int viewHeight = 480;

private:
    void loadRecent(std::size_t index);
    void remember(const std::string& path);
    void execute(int id);
    // Tells the shell whether the timer is needed, after anything that may change the run flag.
    void followRunFlag() { shell_.setTicking(runFlag != 0); }
    void singleStep();
    void openView(const char* title, std::unique_ptr<InfoDraw> content, InfoWnd*& slot);
    void closeViews();
    // The title of an open view, or null.
    const char* titleOf(const InfoWnd& view) const;
    void openLadderView();
    void togglePowerFlow();
    // The ladder view, when open, scrolls to the failing network and frames it.
    void showErrorPlace(const ErrorPlace& place);
    // The run goes on: FEHLER and the frame of the failing network go.
    void leaveErrorState();
    // Runs the action; an error is shown, and stops the run first when it says so.
    template <class Action> bool guarded(bool stopsRun, Action&& action);

    Simulation& sim_;
    Shell& shell_;
    std::string programPath_;
    std::string loadedPath_; // the program in the CPU; a failed load keeps the old one
    bool runError_ = false;
    std::optional<ErrorPlace> errorPlace_; // of the error that stopped the run, while it stands
    StatusBar status_;
    // Views to open again after a reload; kept over failed reloads until one succeeds.
    bool reopenKop_ = false, reopenAsi_ = false, reopenCpu_ = false;
    // Each view's scroll position when it last closed, and whether the views opening now
    // open again after a reload and take it back.
    struct Scroll {
        int x = 0, y = 0;
    };
    std::map<std::string, Scroll> scrolls_;
    bool reopening_ = false;
};

} // namespace zok
