/*
 * Puts the simulator's panel into a main window of fixed size and connects the program logic with
 * Qt. Menu commands, accelerator keys and timer ticks go into logic_, which in turn calls this
 * window to open views, show messages, repaint or start and stop the ticking. The status bar is
 * refreshed after commands and also by a timer of its own. View windows are separate top-level
 * widgets tracked by QPointer, and one counts as open only while it still has its view. On
 * closing, unsaved program text is asked about first, then the views' places are reported, and
 * only then are the views destroyed.
 */
#include "app/qt/QtMainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <filesystem>

#include "app/HelpPageLanguage.h"
#include "app/SpriteSheet.h"
#include "app/qt/AppSettings.h"
#include "app/qt/QtCanvas.h"
#include "app/qt/QtFaultWindow.h"
#include "app/qt/QtHelpWindow.h"
#include "app/qt/QtInfoWindow.h"
#include "app/qt/QtPanel.h"
#include "app/qt/QtProgramWindow.h"
#include "app/qt/QtStatusBar.h"
#include "app/qt/QtTestsWindow.h"
#include "app/qt/QtText.h"
#include "app/qt/QtVariableTableWindow.h"
#include "views/InfoWnd.h"

namespace zok {

namespace {

// The key as the accelerators see it: function keys without modifiers or with Ctrl alone,
// typed characters without Ctrl or Alt, letters and digits with Ctrl alone.
std::optional<KeyStroke> keyStroke(const QKeyEvent& event) {
    // The keypad flag is dropped so that digits typed there count like those of the main row.
    Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    int key = event.key();
    bool ctrl = mods == Qt::ControlModifier;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        if (mods != Qt::NoModifier && !ctrl) return std::nullopt;
        // F5 gives function key 5, as Qt numbers these keys in sequence; the character stays 0,
        // which is how eventFilter tells the two kinds of stroke apart.
        return KeyStroke{0, key - Qt::Key_F1 + 1, ctrl};
    }
    if (ctrl) {
        // Qt's codes for these keys are the ASCII capitals and digits, so Ctrl+S gives 'S'. The
        // event's text is no use here, as with Ctrl it may be a control character.
        if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
            return KeyStroke{static_cast<char>(key), 0, true};
        return std::nullopt;
    }
    // Ctrl alone was dealt with above; this turns away its combinations, such as Ctrl+Shift. Shift
    // by itself passes, because the text already shows its effect: Shift+A gives 'A', plain A
    // gives 'a'.
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
    QString text = event.text();
    // Keys without text, such as Shift alone, and characters outside ASCII, such as "ä", give no
    // stroke. The limit also keeps the cast to char in the range 0 to 127.
    if (text.size() == 1 && text[0].unicode() < 0x80)
        return KeyStroke{static_cast<char>(text[0].unicode()), 0};
    return std::nullopt;
}

} // namespace

QIcon appIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(QPixmap::fromImage(toImage(makeAppIcon(size))));
    return icon;
}

QtMainWindow::QtMainWindow(Simulation& simulation)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      logic_(simulation, *this), watch_([this] {
          // The editor is told only when it shows the very program the logic has loaded, as it may
          // have another file open.
          logic_.programChanged();
          refreshStatus();
          if (program_ && program_->logic().path() == logic_.programPath())
              program_->fileChangedOnDisk();
      }),
      recovery_(RecoveryStore::defaultFolder()) {
    readAppSettings(logic_);
    setWindowTitle(QStringLiteral("ZOK-Simulator"));
    setWindowIcon(appIcon());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(windowColor.r, windowColor.g, windowColor.b));
    setPalette(pal);

    buildMenus();
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    connect(&timer_, &QTimer::timeout, this, [this] { logic_.timerTick(); });
    // Started by the first program that runs.

    panel_ = new QtPanel(logic_, this);
    // Can only be made once the panel exists. invalidate and invalidateArea use it without a
    // check, so nothing may ask for a repaint before this point.
    repaint_.emplace(*panel_);
    setCentralWidget(panel_);
    // Below the panel, whose coordinates stay; the window grows by the bar's height.
    status_ = new QtStatusBar(this);
    setStatusBar(status_);
    statusTimer_.setInterval(InfoWnd::repaintPeriodMs);
    connect(&statusTimer_, &QTimer::timeout, this, [this] { refreshStatus(); });
    statusTimer_.start();
    refreshStatus();
    // The window takes the size its contents ask for and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    panel_->setFocus();

    // Installed on the application, not on this window, because accelerators must also work in the
    // view windows. It comes last, as the filter uses the status bar; the destructor removes it
    // first.
    qApp->installEventFilter(this);
}

QtMainWindow::~QtMainWindow() {
    qApp->removeEventFilter(this);
    timer_.stop();
    statusTimer_.stop();
    // The views read the CPU and the bus, which go after this window.
    for (QPointer<QtInfoWindow>& w : views_)
        delete w.data();
    // Deleting a null pointer does nothing, so windows that were never opened, or are gone
    // already, need no test.
    delete help_.data();
    delete table_.data();
    delete faults_.data();
    delete tests_.data();
    delete program_.data();
}

void QtMainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setNativeMenuBar(false); // the panel's coordinates start right below it
    for (const Menu& m : menus()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(m.title));
        for (const MenuItem& item : m.items) {
            // Command 0 marks a separator.
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            if (item.command == cmdRecentPrograms) {
                addRecentMenu(menu, item.text);
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            int id = item.command;
            action->setData(id);
            // The logic answers with a value only for commands that have an on/off state; an empty
            // answer makes a plain item without a check mark.
            action->setCheckable(logic_.isChecked(id).has_value());
            connect(action, &QAction::triggered, this, [this, id] { command(id); });
        }
        // The test waits for the next turn of the event loop, when the menu is really gone. Moving
        // on to the next title has opened another popup by then, and a command may have opened a
        // dialog; in both cases the focus is left alone.
        connect(menu, &QMenu::aboutToHide, this, [this] {
            // A menu closed by Escape or by its title leaves the bar holding the keys.
            QTimer::singleShot(0, this, [this] {
                if (QApplication::activePopupWidget() == nullptr &&
                    QApplication::activeModalWidget() == nullptr && focusWidget() == menuBar())
                    panel_->setFocus();
            });
        });
        // States are asked for each time the menu opens, so nothing has to tell the menus when the
        // logic changes.
        connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                action->setEnabled(logic_.isEnabled(action->data().toInt()));
                if (std::optional<bool> on = logic_.isChecked(action->data().toInt()))
                    action->setChecked(*on);
            }
        });
    }
}

void QtMainWindow::addRecentMenu(QMenu* menu, const char* title) {
    QMenu* recent = menu->addMenu(QString::fromUtf8(title));
    // The submenu's own entry carries a command number as well, so the parent menu can enable or
    // disable it like its other items.
    recent->menuAction()->setData(cmdRecentPrograms);
    connect(recent, &QMenu::aboutToShow, this, [this, recent] {
        recent->clear();
        for (std::size_t i = 0; i < logic_.recentPrograms.size(); ++i) {
            QString path = fromLocalPath(logic_.recentPrograms[i]);
            // The number becomes the access key, and ampersands in the path are doubled so that
            // they show as such: a first entry "R&D.awl" reads "&1 R&&D.awl". The path is filled
            // in last, so a "%1" within it stays as it is.
            QAction* action = recent->addAction(
                QStringLiteral("&%1 %2").arg(i + 1).arg(path.replace('&', QStringLiteral("&&"))));
            // Recent entries take consecutive command numbers: the third one, with i = 2, sends
            // cmdRecent1 + 2.
            int id = cmdRecent1 + static_cast<int>(i);
            action->setData(id);
            connect(action, &QAction::triggered, this, [this, id] { command(id); });
        }
    });
}

void QtMainWindow::watchProgram(const std::string& path) {
    watch_.watch(fromLocalPath(path));
    // A program loaded, or loaded again after it was saved: its tests run again, with the
    // script last chosen for it when there is one.
    if (tests_ == nullptr) return;
    // Without a script stored for this program the window keeps the one it has.
    if (const std::string script = readTestScript(path); !script.empty()) tests_->setScript(script);
    tests_->run(path);
}

void QtMainWindow::openTests(const std::string& program) {
    // The script last chosen for the program, else the program's folder, where scripts sit.
    std::string last = readTestScript(program);
    if (last.empty() && !program.empty())
        last = std::filesystem::path(program).parent_path().string();
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Prüfung öffnen"), fromLocalPath(last),
                                     QStringLiteral("Prüfung (*.zok);;Alle Dateien (*)"));
    // Cancelling leaves the stored script and an open tests window as they were.
    if (path.isEmpty()) return;
    const std::string script = toLocalPath(path);
    // The choice is stored per program, so without a program there is nothing to store it under.
    if (!program.empty()) writeTestScript(program, script);
    if (tests_ == nullptr) tests_ = new QtTestsWindow(testsWorker_, windowIcon());
    // The script has to be set before run, which is given only the program.
    tests_->setScript(script);
    tests_->show();
    tests_->raise();
    tests_->run(program);
}

QtTestsWindow* QtMainWindow::testsWindow() const {
    return tests_.data();
}

bool QtMainWindow::testsOpen() const {
    // Whether the window is visible plays no part: one that exists and has a script counts as
    // open.
    return tests_ != nullptr && !tests_->script().empty();
}

void QtMainWindow::runTests(const std::string& program) {
    if (tests_ == nullptr) return;
    tests_->show();
    tests_->run(program);
}

void QtMainWindow::storeSettings() {
    writeAppSettings(logic_);
}

bool QtMainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of every object in the application, including ones that are not
    // widgets, such as QWindow; the cast further down needs a widget.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    // Dialogs and open menus keep their keys, as they run their own loop.
    if (QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr)
        return false;
    QWidget* top = static_cast<QWidget*>(watched)->window();
    // The Variablentabelle's fields keep typed characters and Ctrl strokes; function keys work.
    // Each window is known as the one this window opened.
    const bool typing = (table_ && top == table_.data()) || (program_ && top == program_.data());
    const bool view = std::ranges::any_of(
        views_, [top](const QPointer<QtInfoWindow>& w) { return w && top == w.data(); });
    // Key presses in other windows, such as the help or the tests, pass through untouched.
    if (top != this && !typing && !view) return false;
    std::optional<KeyStroke> key = keyStroke(*static_cast<QKeyEvent*>(event));
    // In a typing window F5 goes on to the logic, while "a", Ctrl+S and Ctrl+F5 stay with the
    // field.
    if (!key || (typing && (key->functionKey == 0 || key->ctrl))) return false;
    // A stroke the logic does not take goes on to the widget. One it takes ends here, or the
    // widget would act on it as well.
    if (!logic_.accelerator(*key)) return false;
    refreshStatus();
    return true;
}

void QtMainWindow::command(int id) {
    logic_.command(id);
    refreshStatus();
}

void QtMainWindow::refreshStatus() {
    // The steady clock is not moved by changes of the system time. Its starting point is
    // arbitrary, so only differences between two calls mean anything.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    status_->showTexts(
        logic_.statusTexts(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

void QtMainWindow::closeEvent(QCloseEvent* event) {
    // Unsaved changes are asked about first; "Abbrechen" keeps everything running.
    if (program_ && !program_->mayClose()) {
        event->ignore();
        return;
    }
    // The ticking ends before the views go, so no simulation step runs while they are taken down.
    timer_.stop();
    closeAllViews();
    event->accept();
    // Said outright, because other top-level windows, such as the help, may still be open and
    // closing this one need not end the event loop.
    QCoreApplication::quit();
}

std::vector<QtInfoWindow*> QtMainWindow::viewWindows() const {
    std::vector<QtInfoWindow*> open;
    // Both tests are needed: a window whose view is destroyed stays for a while as an empty
    // widget, until the event loop deletes it.
    for (const QPointer<QtInfoWindow>& w : views_)
        if (w && w->view() != nullptr) open.push_back(w.data());
    return open;
}

void QtMainWindow::showError(const std::string& text) {
    refreshStatus(); // FEHLER shows while the box is open
    QMessageBox::critical(this, QStringLiteral("Fehler"), fromUtf8(text));
}

void QtMainWindow::showTableError(const std::string& text) {
    // The box belongs to the table window when that is visible, so that it does not open behind
    // it.
    QWidget* over = table_ && table_->isVisible() ? static_cast<QWidget*>(table_.data()) : this;
    QMessageBox::critical(over, QStringLiteral("Fehler"), fromUtf8(text));
}

void QtMainWindow::showNote(const std::string& text) {
    QMessageBox::information(this, QStringLiteral("ZOK-Simulator"), fromUtf8(text));
}

std::optional<std::string> QtMainWindow::askProgramFile() {
    QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Programm laden"), QString(),
                                                QStringLiteral("Awlfile (*.awl)"));
    if (path.isEmpty()) return std::nullopt;
    return toLocalPath(path);
}

void QtMainWindow::invalidate() {
    repaint_->request();
}

void QtMainWindow::invalidateArea(const Rect& area) {
    // A pixel wider all round: at a fractional pixel ratio a cell's edge may fall into the
    // next device pixel.
    repaint_->request(QRect(area.x, area.y, area.width, area.height).adjusted(-1, -1, 1, 1));
}

QtInfoWindow* QtMainWindow::makeViewWindow(const char* title, std::unique_ptr<InfoWnd> view) {
    // Entries of deleted windows are cleared out here, otherwise the list would grow with each
    // view opened.
    std::erase_if(views_, [](const QPointer<QtInfoWindow>& w) { return w.isNull(); });
    // The window takes ownership of the view, and the local pointer is empty from here on; that is
    // why the steps below ask the window for its view.
    auto* window = new QtInfoWindow(QString::fromUtf8(title), std::move(view), windowIcon());
    views_.emplace_back(window);
    // Closed by the user: its place is kept for the next time it opens.
    window->setClosing([this](QtInfoWindow& w) {
        if (w.view() != nullptr) logic_.viewClosing(*w.view());
    });
    // The ladder view, as the logic's KOP command opened it, has the view menu.
    if (window->view() != nullptr && window->view() == logic_.kopWindow)
        addViewMenu(*window, ladderViewItems());
    return window;
}

void QtMainWindow::openView(const char* title, std::unique_ptr<InfoWnd> view) {
    makeViewWindow(title, std::move(view))->show();
}

void QtMainWindow::openViewAt(const char* title, std::unique_ptr<InfoWnd> view,
                              const ViewPlace& place, bool again) {
    QtInfoWindow* window = makeViewWindow(title, std::move(view));
    // The place is set before show, so the window does not appear elsewhere first. move counts the
    // frame and resize does not, which matches the values viewPlace returns.
    window->move(place.x, place.y);
    window->resize(place.width, place.height);
    // Open again after a reload: the window the user works in keeps the keys.
    if (again) window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->show();
}

std::optional<Desktop> QtMainWindow::desktop() {
    QScreen* on = screen();
    if (on == nullptr) return std::nullopt;
    const auto rect = [](const QRect& r) {
        return ScreenRect{r.x(), r.y(), r.width(), r.height()};
    };
    Desktop d;
    // The available area leaves out task bars and the like. All rectangles here are in screen
    // coordinates, hence the mapping of the status bar, whose own position is relative to this
    // window.
    d.screen = rect(on->availableGeometry());
    d.mainWindow = rect(frameGeometry());
    d.statusBar = rect(QRect(status_->mapToGlobal(QPoint(0, 0)), status_->size()));
    // A view's frame adds what the main window's does.
    d.frameExtraWidth = frameGeometry().width() - width();
    // With a frame 639 high around a window of 600 this gives 39.
    d.frameExtraHeight = frameGeometry().height() - height();
    return d;
}

std::optional<ViewPlace> QtMainWindow::viewPlace(const InfoWnd& view) {
    // Searches only windows that still have their view; a view that is in none of them has no
    // place.
    for (QtInfoWindow* w : viewWindows())
        if (w->view() == &view) return ViewPlace{w->x(), w->y(), w->width(), w->height()};
    return std::nullopt;
}

void QtMainWindow::addViewMenu(QtInfoWindow& window, std::span<const MenuItem> items) {
    // The menu is built anew at each click, so its checks and enabled items are current. The span
    // is captured without its items, so the array behind it must outlive the window.
    window.setContextMenu([this, items](const QPoint& at) {
        QMenu menu;
        for (const MenuItem& item : items) {
            QAction* action = menu.addAction(QString::fromUtf8(item.text));
            std::optional<bool> on = logic_.isChecked(item.command);
            action->setCheckable(on.has_value());
            action->setChecked(on.value_or(false));
            action->setEnabled(logic_.isEnabled(item.command));
            const int id = item.command;
            connect(action, &QAction::triggered, this, [this, id] { command(id); });
        }
        // Blocks until the menu closes; a chosen command has run by then, so the menu may live on
        // the stack.
        menu.exec(at);
    });
}

void QtMainWindow::openVariableTable(std::unique_ptr<VariableTableView> view) {
    table_ = new QtVariableTableWindow(std::move(view), windowIcon());
    // Beside the main window and the views, as a view opens, not over the status bar.
    if (std::optional<Desktop> d = desktop()) {
        for (QtInfoWindow* w : viewWindows()) {
            // The outer frame is taken, title bar included, as that is the space the view covers
            // on the screen.
            const QRect r = w->frameGeometry();
            d->views.push_back({r.x(), r.y(), r.width(), r.height()});
        }
        // The answer holds a size as well as a position, and both are applied.
        const ViewPlace at = placeView(table_->width(), table_->height(), *d);
        table_->move(at.x, at.y);
        table_->resize(at.width, at.height);
    }
    table_->show();
}

void QtMainWindow::openFaultWindow(FaultWindow& faults) {
    // The window is made once and keeps a reference to the logic given then, which must outlive
    // it; later calls only refresh it and bring it forward.
    if (!faults_)
        faults_ = new QtFaultWindow(
            faults, [this] { invalidate(); }, windowIcon());
    faults_->refresh();
    faults_->show();
    faults_->raise();
    faults_->activateWindow();
}

QtFaultWindow* QtMainWindow::faultWindow() const {
    return faults_.data();
}

QtVariableTableWindow* QtMainWindow::variableTableWindow() const {
    // A table window whose view is destroyed counts as closed, even if the widget is still there.
    return table_ && table_->view() != nullptr ? table_.data() : nullptr;
}

void QtMainWindow::closeView(InfoWnd& view) {
    for (QPointer<QtInfoWindow>& w : views_)
        if (w && w->view() == &view) w->destroyView();
}

// Goes over the windows twice, so that the logic hears of each view while the others still exist.
void QtMainWindow::closeAllViews() {
    // Their places are kept for the next start.
    for (QPointer<QtInfoWindow>& w : views_)
        if (w && w->view() != nullptr) logic_.viewClosing(*w->view());
    for (QPointer<QtInfoWindow>& w : views_)
        if (w) w->destroyView();
    if (table_) table_->destroyView();
}

void QtMainWindow::setTicking(bool on) {
    // Starting a QTimer that already runs would begin its interval again, so repeated requests are
    // dropped.
    if (on == timer_.isActive()) return;
    if (on)
        timer_.start();
    else
        timer_.stop();
}

void QtMainWindow::setChecked(Control control, bool on) {
    panel_->setChecked(control, on);
}

void QtMainWindow::quit() {
    // Takes the same way as the window's close button, so the question about unsaved changes can
    // still stop it.
    close();
}

void QtMainWindow::showHelp(int command) {
    const QString folder = QtHelpWindow::docsFolder();
    if (command == cmdAbout) {
        // Comes before the check of the folder, so this box opens without help pages too and says
        // that they are missing. The folder is escaped because the text is HTML.
        QMessageBox::about(
            this, QStringLiteral("Über ZOK-Simulator"),
            QStringLiteral("<p><b>ZOK-Simulator %1</b></p><p>Simulator einer kleinen SPS und der "
                           "Anlage, die sie steuert.</p><p>Hilfeseiten: %2</p>")
                .arg(QStringLiteral(ZOK_VERSION),
                     folder.isEmpty() ? QStringLiteral("nicht gefunden") : folder.toHtmlEscaped()));
        return;
    }
    if (folder.isEmpty()) {
        showError("Die Hilfeseiten wurden nicht gefunden (docs/instructions.md fehlt).");
        return;
    }
    const std::optional<HelpPage> page = helpPage(command);
    if (!page) return;
    if (!help_) {
        help_ = new QtHelpWindow(windowIcon());
        // Closing the window deletes it, and the next help command makes a new one.
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The pages in the window's language.
    help_->showPage(folder + QLatin1Char('/') +
                    QString::fromStdString(helpPageFile(*page, logic_.language)));
}

} // namespace zok

namespace zok {

QtProgramWindow* QtMainWindow::programWindow() const {
    return program_.data();
}

void QtMainWindow::openProgramEditor(const std::string& path) {
    if (program_) {
        // The same file: the window as it is, with its unsaved changes.
        if (!path.empty() && program_->logic().path() == path) {
            program_->show();
            program_->raise();
            program_->activateWindow();
            return;
        }
        // Another file takes the place of the open one only if the user lets go of unsaved
        // changes; otherwise the editor stays as it is.
        if (!program_->mayClose()) return;
        delete program_.data();
    }
    auto* window = new QtProgramWindow(
        [this](const std::string& saved) {
            // Runs after the editor has saved: the logic loads the file just written, and the
            // status bar follows.
            logic_.loadSavedProgram(saved);
            refreshStatus();
        },
        &recovery_, windowIcon());
    if (path.empty())
        window->openNew();
    else if (!window->openFile(path)) {
        // program_ is set only after the file has opened, so a window that failed is never
        // reachable through it.
        delete window;
        return;
    }
    program_ = window;
    window->show();
    window->activateWindow();
}

void QtMainWindow::offerRecovery() {
    const std::vector<RecoveryStore::Copy> copies = recovery_.leftBehind();
    if (copies.empty()) return;
    // One copy is dealt with per call; further ones stay in the store.
    const RecoveryStore::Copy& copy = copies.front();
    const QString name =
        copy.original.empty() ? QStringLiteral("ein neues Programm") : fromLocalPath(copy.original);
    QMessageBox box(QMessageBox::Question, QStringLiteral("ZOK-Simulator"),
                    QStringLiteral("Das Programmfenster wurde nicht ordentlich beendet. Es gibt "
                                   "ungespeicherte Änderungen an %1.")
                        .arg(name),
                    QMessageBox::NoButton, this);
    QPushButton* restore =
        box.addButton(QStringLiteral("Wiederherstellen"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Verwerfen"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore) {
        // Returning here keeps the copy, since the discard at the end is skipped.
        if (program_ && !program_->mayClose()) return;
        delete program_.data();
        auto* window = new QtProgramWindow(
            [this](const std::string& saved) {
                logic_.loadSavedProgram(saved);
                refreshStatus();
            },
            &recovery_, windowIcon());
        // The text comes from the copy, while the original path tells the editor which file it
        // belongs to; that path is empty for a program never saved.
        window->openRecovered(copy.text, copy.original);
        program_ = window;
        window->show();
    }
    // Reached whether the copy was restored or turned down. A restored text has been handed to the
    // new window by then.
    RecoveryStore::discard(copy);
}

} // namespace zok
