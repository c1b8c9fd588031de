/*
 * Carries out menu commands, keys, timer ticks and panel input on the simulation and shows the
 * outcome through the shell. command drops what isEnabled refuses, lets execute act and then calls
 * followRunFlag. Work that can throw runs in guarded, which shows the error and, for scans and
 * program loads, also stops the run. Each view has a slot pointer that is null while the view is
 * closed; enabling, reopening and error frames all go by these slots. Loading closes the views
 * first, and a reload opens them again where they stood.
 */
#include "app/MainWindow.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <utility>

#include "app/ErrorBoxText.h"
#include "app/FaultWindow.h"
#include "app/LadderView.h"
#include "app/VariableTableView.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "fieldbus/ASIInfo.h"
#include "sim/Simulation.h"
#include "views/CPUInfo.h"
#include "views/InfoWnd.h"
#include "views/VariableTable.h"

namespace zok {

namespace {

constexpr std::uint32_t slowest = 1000;

bool automaticClock(const Clock& clock) {
    // The value -1 stands for the automatic clock; from 0 upwards it is the manual time that the
    // step commands add to.
    return clock.manualClock == -1;
}

} // namespace

MainWindow::MainWindow(Simulation& simulation, Shell& shell)
    : panel(simulation.target(), shell),
      variables(std::make_unique<VariableTable>(simulation.cpu())),
      faults(std::make_unique<FaultWindow>(simulation.faults(), simulation.target(), shell)),
      sim_(simulation), shell_(shell) {
    sim_.timeScans = true;
}

MainWindow::~MainWindow() {
    // Views that outlive the logic must not clear variables that are gone.
    for (InfoWnd* view : {kopWindow, asiWindow, cpuWindow})
        if (view != nullptr) view->handleSlot = nullptr;
    if (tableWindow != nullptr) tableWindow->handleSlot = nullptr;
}

bool MainWindow::isEnabled(int id) const {
    switch (id) {
    case cmdSlower:
        // A slowdown of 999 still allows the last step to 1000; at 1000 the item is off.
        return automaticClock(sim_.clock()) && sim_.clock().slowdown <= slowest - 1;
    case cmdFaster:
        return automaticClock(sim_.clock()) && sim_.clock().slowdown > 1;
    case cmdContinue:
    case cmdSingleStep:
        return runFlag == 0;
    case cmdStop:
        return runFlag != 0;
    case cmdLadderView:
        // Off while the view is open, so command cannot open a second one and overwrite the slot
        // of the first.
        return kopWindow == nullptr;
    case cmdBusView:
        return asiWindow == nullptr;
    case cmdCPUView:
        return cpuWindow == nullptr;
    case cmdVariableTable:
        return tableWindow == nullptr;
    case cmdReload:
    case cmdEditProgram:
        // The path is set by a failed load too, so a program with errors can still be edited and
        // loaded again.
        return !programPath_.empty();
    case cmdRunTests:
        return shell_.testsOpen() && !programPath_.empty();
    case cmdRecentPrograms:
        return !recentPrograms.empty();
    case cmdAutomatic:
        return !automaticClock(sim_.clock());
    case cmdManual:
        return automaticClock(sim_.clock());
    case cmdStep1:
    case cmdStep10:
    case cmdStep100:
    case cmdStep1000:
        return !automaticClock(sim_.clock());
    default:
        // The ids 130 to 134 stand for entries 0 to 4 of the list. An id past the end of a shorter
        // list is off, which keeps loadRecent within its bounds.
        if (id >= cmdRecent1 && id <= cmdRecentLast)
            return static_cast<std::size_t>(id - cmdRecent1) < recentPrograms.size();
        return true;
    }
}

std::optional<bool> MainWindow::isChecked(int id) const {
    if (id == cmdReloadOnSave) return reloadOnSave;
    if (id == cmdPowerFlow) return powerFlowShown;
    return std::nullopt;
}

void MainWindow::command(int id) {
    // Keys come through here as well, so a command that is off in the menu does nothing from the
    // keyboard either.
    if (isEnabled(id)) execute(id);
    followRunFlag();
}

bool MainWindow::accelerator(KeyStroke key) {
    std::optional<int> id = acceleratorCommand(key);
    if (!id) return false;
    command(*id);
    // The key counts as used even if its command was off at the moment.
    return true;
}

void MainWindow::execute(int id) {
    switch (id) {
    case cmdLoad:
        if (std::optional<std::string> path = shell_.askProgramFile()) {
            // Another program was picked by hand, so views still waiting for a successful reload
            // are not brought back.
            reopenKop_ = reopenAsi_ = reopenCpu_ = false;
            loadProgram(*path);
        }
        break;
    case cmdReload:
        reloadProgram();
        break;
    case cmdNewProgram:
        shell_.openProgramEditor({});
        break;
    case cmdEditProgram:
        shell_.openProgramEditor(programPath_);
        break;
    case cmdReloadOnSave:
        reloadOnSave = !reloadOnSave;
        shell_.storeSettings();
        break;
    case cmdSlower:
        if (sim_.clock().slowdown < slowest) ++sim_.clock().slowdown;
        break;
    case cmdQuit:
        shell_.quit();
        break;
    case cmdHelpTutorial:
    case cmdHelpInstructions:
    case cmdHelpPlant:
    case cmdHelpCli:
    case cmdHelpEditors:
    case cmdHelpFaults:
    case cmdAbout:
        shell_.showHelp(id);
        break;
    case cmdFaster:
        if (sim_.clock().slowdown > 1) --sim_.clock().slowdown;
        break;
    case cmdContinue:
        runFlag = 1;
        leaveErrorState();
        break;
    case cmdStop:
        runFlag = 0;
        break;
    case cmdSingleStep:
        singleStep();
        break;
    case cmdLadderView:
        openLadderView();
        break;
    case cmdReset:
        // A failed reset shows its error but leaves the run flag and an earlier error state alone.
        if (guarded(false, [&] { sim_.reset(); })) leaveErrorState();
        break;
    case cmdAutomatic:
        sim_.clock().manualClock = -1;
        break;
    case cmdManual:
        sim_.clock().manualClock = 0;
        break;
    case cmdStep1:
        // The step commands are on only with the manual clock; from the automatic clock's -1,
        // adding 1 would give 0 and switch the mode.
        sim_.clock().manualClock += 1;
        break;
    case cmdStep10:
        sim_.clock().manualClock += 10;
        break;
    case cmdStep100:
        sim_.clock().manualClock += 100;
        break;
    case cmdStep1000:
        sim_.clock().manualClock += 1000;
        break;
    case cmdBusView:
        guarded(false, [&] {
            openView("ASI", std::make_unique<ASIInfo>(sim_.master(), language), asiWindow);
        });
        break;
    case cmdCPUView:
        guarded(false, [&] {
            openView("CPU", std::make_unique<CPUInfo>(sim_.cpu(), language), cpuWindow);
        });
        break;
    case cmdVariableTable: {
        auto view = std::make_unique<VariableTableView>(*variables, shell_, &tableWindow);
        // The pointer is taken before the move below, which leaves view empty.
        tableWindow = view.get();
        shell_.openVariableTable(std::move(view));
        break;
    }
    case cmdPowerFlow:
        togglePowerFlow();
        break;
    case cmdFaults:
        shell_.openFaultWindow(*faults);
        break;
    case cmdOpenTests:
        shell_.openTests(programPath_);
        break;
    case cmdRunTests:
        shell_.runTests(programPath_);
        break;
    default:
        if (id >= cmdRecent1 && id <= cmdRecentLast)
            loadRecent(static_cast<std::size_t>(id - cmdRecent1));
        break;
    }
}

void MainWindow::timerTick() {
    if (runFlag == 0) return;
    // On an error guarded has already cleared runFlag, so the ticks that follow return at once.
    if (guarded(true, [&] { sim_.tick(); }))
        panel.invalidateChanges();
    else
        followRunFlag();
}

void MainWindow::singleStep() {
    // A failed step keeps the error state that guarded has just set; only a good one leaves it.
    if (!guarded(true, [&] { sim_.singleStep(); })) return;
    leaveErrorState();
    panel.invalidateChanges();
}

bool MainWindow::loadProgram(const std::string& path) {
    // Set before the load, whereas loadedPath_ follows only on success. After a failure this names
    // the file to be mended, and the status goes on naming the program loaded last.
    programPath_ = path;
    // Also after a failed load: the user fixes the file, saves, and it loads.
    shell_.watchProgram(path);
    // The open views show the old program or the old state.
    closeViews();
    bool loaded = guarded(true, [&] {
        // If this throws, the lines below are skipped and guarded sets the stop and the error
        // state instead.
        sim_.load(path);
        loadedPath_ = path;
        runFlag = 1;
        runError_ = false;
        errorPlace_.reset();
    });
    if (loaded) remember(path);
    followRunFlag();
    return loaded;
}

void MainWindow::programChanged() {
    if (reloadOnSave) reloadProgram();
}

void MainWindow::remember(const std::string& path) {
    // Absolute, as the next start may be from another folder.
    std::error_code error;
    // With the error code this reports a failure instead of throwing; the path is then kept as it
    // was given.
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    std::string full = error ? path : absolute.lexically_normal().string();
    // Taken out before it goes in at the front, so a program loaded again moves up without a
    // duplicate: with A, B, C in the list, loading C gives C, A, B.
    std::erase(recentPrograms, full);
    recentPrograms.insert(recentPrograms.begin(), full);
    if (recentPrograms.size() > recentCount) recentPrograms.resize(recentCount);
    shell_.storeSettings();
}

void MainWindow::loadRecent(std::size_t index) {
    std::string path = recentPrograms[index]; // the list changes on the way
    // A program that is gone is no load: the running one goes on, the entry leaves the list.
    std::error_code error;
    // The entry goes only when the file is known to be missing. If the check itself fails, error
    // is set and the load is tried.
    if (!std::filesystem::exists(path, error) && !error) {
        std::erase(recentPrograms, path);
        shell_.storeSettings();
        shell_.showNote("Die Datei " + path +
                        " gibt es nicht mehr. Sie wurde aus der Liste „Zuletzt geöffnet“ "
                        "genommen.");
        return;
    }
    reopenKop_ = reopenAsi_ = reopenCpu_ = false;
    if (loadProgram(path)) return;
    // Gone on the way after all; one that does not parse stays to be mended.
    if (!std::filesystem::exists(path, error) && !error) {
        std::erase(recentPrograms, path);
        shell_.storeSettings();
    }
}

void MainWindow::reloadProgram() {
    if (programPath_.empty()) return;
    // Added to the flags, not assigned: a failed reload has closed the views and leaves the flags
    // set, so the next good one still brings them back although no view is open by then.
    reopenKop_ |= kopWindow != nullptr;
    reopenAsi_ |= asiWindow != nullptr;
    reopenCpu_ |= cpuWindow != nullptr;
    if (!loadProgram(programPath_)) return;
    // Where they stood, scrolled as they were.
    reopening_ = true;
    // Each flag is cleared as it is read, so a later reload goes by the views open at that time.
    if (std::exchange(reopenKop_, false)) command(cmdLadderView);
    if (std::exchange(reopenAsi_, false)) command(cmdBusView);
    if (std::exchange(reopenCpu_, false)) command(cmdCPUView);
    reopening_ = false;
}

void MainWindow::loadSavedProgram(const std::string& path) {
    // Set first because reloadProgram loads this path. Going through it also brings the open views
    // back, which loadProgram alone does not do.
    programPath_ = path;
    reloadProgram();
}

void MainWindow::openView(const char* title, std::unique_ptr<InfoDraw> content, InfoWnd*& slot) {
    auto view = std::make_unique<InfoWnd>(std::move(content), &slot);
    // Filled before the place is chosen, so that the loop over the open views can leave the new
    // one out.
    slot = view.get();
    std::optional<Desktop> desktop = shell_.desktop();
    if (desktop)
        for (InfoWnd* open : {kopWindow, asiWindow, cpuWindow})
            if (open != nullptr && open != slot)
                if (std::optional<ViewPlace> p = shell_.viewPlace(*open))
                    desktop->views.push_back({p->x, p->y, p->width + desktop->frameExtraWidth,
                                              p->height + desktop->frameExtraHeight});
    // A kept place comes first, provided it is still on the screen or the desktop is unknown. Next
    // comes one that placeView finds among the open views, and without a desktop the shell opens
    // the view with no place given.
    std::optional<ViewPlace> place;
    if (auto kept = viewPlaces.find(title);
        kept != viewPlaces.end() && (!desktop || stillOnScreen(kept->second, desktop->screen)))
        place = kept->second;
    else if (desktop)
        place = placeView(viewWidth, viewHeight, *desktop);
    if (place)
        shell_.openViewAt(title, std::move(view), *place, reopening_);
    else
        shell_.openView(title, std::move(view));
    // Only a reload restores the scroll position; a view opened by the user starts at its top. The
    // slot is tested again because it may have been cleared since the view was handed over.
    if (auto scroll = scrolls_.find(title); reopening_ && slot && scroll != scrolls_.end()) {
        slot->scroll(ScrollAxis::Vertical, ScrollRequest::ThumbPosition, scroll->second.y);
        slot->scroll(ScrollAxis::Horizontal, ScrollRequest::ThumbPosition, scroll->second.x);
    }
}

const char* MainWindow::titleOf(const InfoWnd& view) const {
    // The titles are also the keys of the kept places and scroll positions, so they must match
    // those given to openView.
    if (&view == kopWindow) return "KOP";
    if (&view == asiWindow) return "ASI";
    if (&view == cpuWindow) return "CPU";
    return nullptr;
}

void MainWindow::viewClosing(InfoWnd& view) {
    // The view is recognised by its slot, so this has to run before the slot is cleared; otherwise
    // nothing is kept.
    const char* title = titleOf(view);
    if (title == nullptr) return;
    // The offsets are stored with the sign turned, as scroll takes a position: an offset of -40 is
    // kept as 40.
    scrolls_[title] = {-view.offsetX, -view.offsetY};
    if (std::optional<ViewPlace> place = shell_.viewPlace(view)) {
        viewPlaces[title] = *place;
        shell_.storeSettings();
    }
}

void MainWindow::openLadderView() {
    guarded(false, [&] {
        openView("KOP", std::make_unique<LadderView>(sim_.cpu(), powerFlowShown), kopWindow);
        // Opened after the error: the frame is there to be found; the view starts at its top.
        if (errorPlace_ && kopWindow) {
            ladderView()->markNetwork(errorPlace_->networkIndex);
            ladderView()->markElement(errorPlace_->node);
        }
    });
}

LadderView* MainWindow::ladderView() const {
    // The cast holds because openLadderView, which fills this slot, gives the window a LadderView
    // as its content.
    return kopWindow != nullptr ? static_cast<LadderView*>(kopWindow->content.get()) : nullptr;
}

void MainWindow::togglePowerFlow() {
    // The choice is kept while no ladder is open and goes to the next one through its constructor.
    powerFlowShown = !powerFlowShown;
    if (LadderView* ladder = ladderView()) {
        ladder->showPowerFlow(powerFlowShown);
        kopWindow->timer(); // the repaint
    }
}

void MainWindow::showErrorPlace(const ErrorPlace& place) {
    LadderView* ladder = ladderView();
    if (ladder == nullptr) return;
    ladder->markNetwork(place.networkIndex);
    ladder->markElement(place.node);
    // Measured with the window's own cell size, so the result fits its scroll position; -1 means
    // there is no such network and the view stays where it is.
    int top = ladder->networkTop(place.networkIndex, kopWindow->charWidth, kopWindow->lineHeight);
    if (top >= 0) kopWindow->scroll(ScrollAxis::Vertical, ScrollRequest::ThumbPosition, top);
    kopWindow->timer();
}

void MainWindow::leaveErrorState() {
    runError_ = false;
    errorPlace_.reset();
    // The repaint is needed only if a frame was drawn.
    if (LadderView* ladder = ladderView(); ladder && ladder->markedNetwork() >= 0) {
        ladder->markNetwork(-1);
        ladder->markElement(-1);
        kopWindow->timer();
    }
}

void MainWindow::closeViews() {
    for (InfoWnd** slot : {&kopWindow, &asiWindow, &cpuWindow}) {
        if (*slot != nullptr) {
            // Must come before the close, while the shell can still tell the view's place.
            viewClosing(**slot);
            shell_.closeView(**slot);
        }
        *slot = nullptr;
    }
}

RunState MainWindow::runState() const noexcept {
    // A set run flag wins over an error noted earlier; the error shows only while the run is
    // stopped.
    if (runFlag != 0) return RunState::Run;
    return runError_ ? RunState::Error : RunState::Stop;
}

StatusTexts MainWindow::statusTexts(std::int64_t nowMicros) {
    RunSnapshot run{loadedPath_,
                    runState(),
                    sim_.clock().manualClock,
                    sim_.clock().slowdown,
                    sim_.scans,
                    sim_.lastScanNanos,
                    static_cast<int>(sim_.cpu().forces.entries().size())};
    return status_.texts(run, nowMicros);
}

void MainWindow::paint(Canvas& canvas) {
    // The panel goes first, since the fault marks have to lie on top of it.
    panel.paint(canvas);
    faults->paintMarks(canvas);
}

void MainWindow::mouseDown(int x, int y) {
    // An error from panel input is shown but does not stop the run; the same holds for the three
    // handlers below.
    guarded(false, [&] { panel.mouseDown(x, y); });
}

void MainWindow::typeChar(char c) {
    guarded(false, [&] { panel.typeChar(c); });
}

void MainWindow::keyDown(PanelInputs::Key key) {
    guarded(false, [&] { panel.keyDown(key); });
}

void MainWindow::clicked(Control control) {
    guarded(false, [&] { panel.clicked(control); });
}

template <class Action> bool MainWindow::guarded(bool stopsRun, Action&& action) {
    std::string message;
    std::optional<ErrorPlace> place;
    try {
        action();
        return true;
    } catch (const CPUException& e) {
        // This kind of exception can give its text in the chosen language and name a place; the
        // others have only what() and lead to no frame.
        message = e.message(language);
        place = e.place();
    } catch (const std::exception& e) {
        message = e.what();
    }
    // Cleared before the box: ticks that arrive while it is open must find the run stopped.
    if (stopsRun) {
        runFlag = 0;
        runError_ = true;
        errorPlace_ = place;
    }
    // The frame is set before the box opens, so the place can be seen behind it. It appears even
    // when the run goes on, but only a stopping error is kept for a ladder opened later.
    if (place) showErrorPlace(*place);
    shell_.showError(errorBoxText(message, place, language));
    return false;
}

} // namespace zok
