/*
 * Works the main window as a user would, with keys, mouse, wheel and menus, and checks the effect
 * in the simulation, the view windows and the rendered panel. The fixture supplies the window, the
 * simulation and a temporary program file; loading starts the program, and function keys open
 * views on it. Many steps take effect through the event loop, so tests wait for a condition or
 * process events before they read the result. Window places, recent programs and the reload option
 * outlive a window, which the tests show by building a second one beside the first.
 */
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "GuiFixture.h"
#include "app/qt/QtStatusBar.h"
#include "core/CPU.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

using DesktopGuiTest = GuiTest;

// Finds an item of the top-level menus by the command number in its data; an action without data
// reads as 0. Submenu items are not visited, every bar entry must own a menu, and an unknown
// command gives nullptr.
QAction* menuAction(QMenuBar* bar, int command) {
    for (QAction* menu : bar->actions())
        for (QAction* item : menu->menu()->actions())
            if (item->data().toInt() == command) return item;
    return nullptr;
}

TEST_F(DesktopGuiTest, CtrlRReloadsAndCtrlWithAFunctionKeyIsNoCommand) {
    QAction* reload = menuAction(window.menuBar(), cmdReload);
    ASSERT_NE(reload, nullptr);
    EXPECT_EQ(reload->text(), "&Neu laden\tStrg+R");

    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F4);
    // The temporary stream closes at the end of the statement, so the new text is on disk before
    // the key asks for the reload.
    std::ofstream(program_.path(), std::ios::binary) << program({"LD SM0.0\nINCB MB3"});
    QTest::keyClick(&window.panel(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window.logic().runFlag, 1);
    runFor(20);
    EXPECT_GT(sim.cpu().mField->getByte(3), 0) << "the new program runs";
    EXPECT_NE(viewWindow("CPU"), nullptr) << "the view opened again";

    QTest::keyClick(&window.panel(), Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(window.logic().runFlag, 1) << "Ctrl+F10 is not F10";
    QTest::keyClick(&window.panel(), Qt::Key_R);
    EXPECT_EQ(window.logic().runFlag, 1);
}

// Sends one wheel event to the middle of the widget and returns when it has been handled. The
// pixel delta stays empty, so the angle decides; 120 units are one notch.
void turnWheel(QWidget* target, QPoint angle) {
    QPoint centre = target->rect().center();
    QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST_F(DesktopGuiTest, AWheelNotchScrollsThreeLinesOf15Pixels) {
    QTest::keyClick(&window.panel(), Qt::Key_F4);
    QtInfoWindow* view = viewWindow("CPU");
    ASSERT_NE(view, nullptr);
    view->resize(300, 200);
    QCoreApplication::processEvents();
    turnWheel(view->viewport(), {0, -120});
    // The offset is the negated scroll bar value: 3 lines * 15 pixels = 45.
    EXPECT_EQ(view->view()->offsetY, -45);
    EXPECT_EQ(view->verticalScrollBar()->value(), 45);
    for (int i = 0; i < 4; ++i) // a fine wheel: a notch in four parts
        turnWheel(view->viewport(), {0, -30});
    // Parts of a notch must add up: 4 * 30 = 120 moves one more step of 45, to -90.
    EXPECT_EQ(view->view()->offsetY, -90);
    turnWheel(view->verticalScrollBar(), {0, 120}); // over the bar itself
    EXPECT_EQ(view->view()->offsetY, -45);
    turnWheel(view->viewport(), {-120, 0});
    EXPECT_EQ(view->view()->offsetX, -45) << "a sideways turn scrolls sideways";
    // Ten notches up would be 450 pixels, far more than the 45 left above.
    turnWheel(view->viewport(), {0, 10 * 120});
    EXPECT_EQ(view->view()->offsetY, 0) << "clamped at the top";
}

// Keys go where the platform sends them: to the active window's focus widget.
void typeKey(QWidget& window, Qt::Key key) {
    QWidget* target =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, key);
}

TEST_F(DesktopGuiTest, PanelKeysWorkAfterAMenuWasClosed) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QMenuBar* bar = window.menuBar();
    QAction* datei = bar->actions().front();
    // Both ways of closing the menu must give the keys back to the panel. The values are read
    // afresh in each pass, since the first pass has already changed them.
    for (int way = 0; way < 2; ++way) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei).center());
        ZOK_WAIT_FOR(QApplication::activePopupWidget() != nullptr);
        if (way == 0)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        else // a click on the open menu's title closes it
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei).center());
        ZOK_WAIT_FOR(QApplication::activePopupWidget() == nullptr);
        // The offscreen platform has no window manager to hand the activation back.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCoreApplication::processEvents();

        int before = sim.target().localInputs[3];
        typeKey(window, Qt::Key_3);
        EXPECT_NE(sim.target().localInputs[3], before) << "way " << way;
        int knob = window.logic().panel.inputs.joystickDX();
        typeKey(window, Qt::Key_Right);
        EXPECT_EQ(window.logic().panel.inputs.joystickDX(), knob + 1) << "way " << way;
    }
}

TEST_F(DesktopGuiTest, TheFileDialogSpeaksGerman) {
    QStringList buttons;
    QString title;
    // The dialog runs its own event loop inside the key press, so this check is queued beforehand
    // and fires in that loop. Rejecting the dialog ends the loop and lets keyClick return.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        title = dialog->windowTitle();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons << b->text().remove(QLatin1Char('&'));
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::keyClick(&window.panel(), Qt::Key_F3);
    EXPECT_EQ(title, "Programm laden");
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("Öffnen"))) << buttons.join(", ").toStdString();
}

QImage renderPanel(QWidget& panel, qreal ratio) {
    QImage image(panel.size() * ratio, QImage::Format_RGB32);
    // The image has ratio times as many pixels each way, and this setting lets the panel paint in
    // its own coordinates. Without it, a render at ratio 2 would fill just the top left quarter.
    image.setDevicePixelRatio(ratio);
    panel.render(&image);
    return image;
}

TEST_F(DesktopGuiTest, TheSpritesAreSmoothAtRatios1And2) {
    sim.target().localOutputs[0] = 1; // Led0 lit
    sim.target().displayValue = 8.888f;
    for (qreal ratio : {1.0, 2.0}) {
        QImage image = renderPanel(window.panel(), ratio);
        auto at = [&](int x, int y) { // in panel pixels
            return image.pixelColor(static_cast<int>(x * ratio), static_cast<int>(y * ratio));
        };
        EXPECT_EQ(at(10 + 70 * 7 + 31, 161), QColor(255, 0, 0)) << "Led0's face, ratio " << ratio;
        EXPECT_EQ(at(10 + 70 * 7 + 31, 131), QColor(0, 0, 0)) << "its outline";
        EXPECT_EQ(at(5, 161), QColor(160, 160, 164)) << "the window around it";
        QSet<QRgb> edge; // along the outline, between black and the window colour
        for (int y = 130 * ratio; y < 192 * ratio; ++y)
            edge.insert(image.pixel(static_cast<int>(10 + 70 * 7 + 10 * ratio), y));
        EXPECT_GT(edge.size(), 3) << "antialiased, ratio " << ratio;
        // This point lies 10 pixels up and left of the one checked next, where the knob is black,
        // and must still show the grey behind it.
        EXPECT_EQ(at(78, 418), QColor(128, 128, 128)) << "no square around the knob";
        EXPECT_EQ(at(88, 428), QColor(0, 0, 0)) << "the knob";
        // The shape of the digits is not pinned: one pixel lighter than 200 anywhere in the 60 by
        // 25 area is enough.
        bool light = false;
        for (int y = 315; y < 340; ++y)
            for (int x = 15; x < 75; ++x)
                light = light || at(x, y).lightness() > 200;
        EXPECT_TRUE(light) << "light digits on the dark display, ratio " << ratio;
    }
}

// As editors save: a new file renamed over the old one.
void save(const std::string& path, const std::string& text) {
    // Writing beside the target keeps the rename within one directory, and the stream is closed
    // before it. The path then names a different file from the one loaded, so a watch tied to the
    // old file would miss the change.
    std::ofstream(path + ".tmp", std::ios::binary) << text;
    std::filesystem::rename(path + ".tmp", path);
}

TEST_F(DesktopGuiTest, ASavedProgramIsReloadedAndItsViewsOpenAgain) {
    // Twelve networks, counting in MB10 to MB21, make the ladder taller than its window so that it
    // can be scrolled.
    std::string networks[12];
    for (int i = 0; i < 12; ++i)
        networks[i] = "LD SM0.0\nINCB MB" + std::to_string(10 + i);
    save(program_.path(), program(std::vector<std::string>(networks, networks + 12)));
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F4);
    QTest::keyClick(&window.panel(), Qt::Key_F2);
    QtInfoWindow* oldLadder = viewWindow("KOP");
    ASSERT_NE(oldLadder, nullptr);
    ASSERT_NE(viewWindow("CPU"), nullptr);
    const QRect bar(window.status().mapToGlobal(QPoint(0, 0)), window.status().size());
    for (QtInfoWindow* w : window.viewWindows())
        EXPECT_FALSE(w->frameGeometry().intersects(bar))
            << w->windowTitle().toStdString() << " opens clear of the status bar";
    // Place, size and scroll value are moved away from where the view opened, so that a view
    // merely opened afresh would not match them later.
    oldLadder->move(140, 120);
    oldLadder->resize(500, 260);
    QCoreApplication::processEvents();
    QTest::keyClick(oldLadder->viewport(), Qt::Key_PageDown);
    const int scrolled = oldLadder->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QPoint where = oldLadder->pos();

    save(program_.path(), program({"LD SM0.0\nINCB MB3", "LD SM0.0\nINCB MB4"}));
    // The first program counts in MB10 and up, so a count in MB3 shows that the saved one has
    // taken over, here without any key press.
    ZOK_WAIT_FOR(sim.cpu().mField->getByte(3) > 0);
    EXPECT_EQ(window.logic().runFlag, 1);
    // Looked up again, because the reload opens the views anew and the old pointer may no longer
    // be valid.
    QtInfoWindow* ladder = viewWindow("KOP");
    ASSERT_NE(ladder, nullptr) << "the views open again";
    EXPECT_NE(viewWindow("CPU"), nullptr);
    EXPECT_EQ(window.viewWindows().size(), 2u);
    EXPECT_EQ(ladder->pos(), where) << "where it stood";
    EXPECT_EQ(ladder->size(), QSize(500, 260));
    EXPECT_EQ(ladder->verticalScrollBar()->value(), scrolled) << "scrolled as it was";

    // Saved again with an error: the box, and the run stops; mended: it runs again, and the
    // views come back where they stood.
    answerNextBox();
    // The block is not closed, which makes the load fail. This time the file is written in place,
    // so the reload has to notice that way of saving too.
    std::ofstream(program_.path(), std::ios::binary) << "ORGANIZATION_BLOCK OB1:MAIN\nBEGIN\n";
    ZOK_WAIT_FOR(boxCaption == "Fehler");
    EXPECT_EQ(window.logic().runFlag, 0);
    // MB5 is used by neither earlier program, so the wait below cannot be met by a count left over
    // from them.
    networks[11] = "LD SM0.0\nINCB MB5";
    save(program_.path(), program(std::vector<std::string>(networks, networks + 12)));
    ZOK_WAIT_FOR(sim.cpu().mField->getByte(5) > 0);
    EXPECT_EQ(window.viewWindows().size(), 2u);
    ladder = viewWindow("KOP");
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->pos(), where);
    EXPECT_EQ(ladder->size(), QSize(500, 260));
    EXPECT_EQ(ladder->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(ladder->view()->offsetY, -scrolled);

    // The next start opens the view where it last stood.
    ladder->close();
    QCoreApplication::processEvents();
    Simulation other;
    QtMainWindow next(other);
    next.show();
    QTest::keyClick(&next.panel(), Qt::Key_F2);
    ASSERT_EQ(next.viewWindows().size(), 1u);
    EXPECT_EQ(next.viewWindows().front()->pos(), where);
    EXPECT_EQ(next.viewWindows().front()->size(), QSize(500, 260));
}

TEST_F(DesktopGuiTest, RecentProgramsAndTheOptionOutliveTheWindow) {
    loadFixture();
    // Datei, then Z for the submenu: its items name the programs, newest first.
    QMenu* datei = openMenu("&Datei");
    QAction* recent = item(datei, cmdRecentPrograms);
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(recent->menu(), nullptr) << "a submenu";
    EXPECT_EQ(recent->text(), QString::fromUtf8("&Zuletzt geöffnet"));
    QTest::keyClick(datei, Qt::Key_Z);
    ZOK_WAIT_FOR(QApplication::activePopupWidget() == recent->menu());
    QList<QAction*> items = recent->menu()->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.front()->text(), "&1 " + QFile::decodeName(program_.path().c_str()));
    // One Escape per level: the first closes the submenu, the second the menu itself.
    QTest::keyClick(recent->menu(), Qt::Key_Escape);
    QTest::keyClick(datei, Qt::Key_Escape);
    ZOK_WAIT_FOR(QApplication::activePopupWidget() == nullptr);

    datei = openMenu("&Datei");
    QAction* option = item(datei, cmdReloadOnSave);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->isCheckable());
    EXPECT_TRUE(option->isChecked());
    click(datei, option);
    EXPECT_FALSE(window.logic().reloadOnSave);
    {
        // The first window is still open here, so path and option must have been stored when they
        // changed and not when the window closes.
        Simulation other;
        QtMainWindow next(other);
        EXPECT_EQ(next.logic().recentPrograms.front(), program_.path());
        EXPECT_FALSE(next.logic().reloadOnSave);
    }
    datei = openMenu("&Datei");
    click(datei, item(datei, cmdReloadOnSave));
    EXPECT_TRUE(window.logic().reloadOnSave);

    // Loading a second program pushes the first one down to entry 2, which the key 2 then picks.
    TempProgram second(program({"LD SM0.0\nINCB MB6"}));
    window.logic().loadProgram(second.path());
    datei = openMenu("&Datei");
    QTest::keyClick(datei, Qt::Key_Z);
    ZOK_WAIT_FOR(QApplication::activePopupWidget() == recent->menu());
    QTest::keyClick(recent->menu(), Qt::Key_2); // the first program again
    EXPECT_EQ(window.logic().programPath(), program_.path());
}

// A recent entry whose file is gone is no load: the running program, its status and its
// views go on; a note says why the entry left the list.
TEST_F(DesktopGuiTest, AVanishedRecentProgramLeavesTheListAndStopsNothing) {
    TempProgram gone(program({"LD SM0.0\nINCB MB7"}), "weg.awl");
    // Loaded before the fixture's program, so it stands second in the list and answers to the key
    // 2 below.
    window.logic().loadProgram(gone.path());
    const std::string vanished = gone.path();
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F1);
    ASSERT_NE(viewWindow("ASI"), nullptr);
    // Deleted after both loads, so the entry is still listed when it is chosen.
    std::filesystem::remove(vanished);

    answerNextBox();
    QMenu* datei = openMenu("&Datei");
    QTest::keyClick(datei, Qt::Key_Z);
    QAction* recent = item(datei, cmdRecentPrograms);
    ASSERT_NE(recent, nullptr);
    ZOK_WAIT_FOR(QApplication::activePopupWidget() == recent->menu());
    QTest::keyClick(recent->menu(), Qt::Key_2);
    ZOK_WAIT_FOR(!boxText.isEmpty());
    EXPECT_EQ(boxCaption, "ZOK-Simulator");
    EXPECT_EQ(boxIcon, QMessageBox::Information);
    EXPECT_EQ(boxText, QString::fromUtf8("Die Datei ") + QFile::decodeName(vanished.c_str()) +
                           QString::fromUtf8(" gibt es nicht mehr. Sie wurde aus der Liste "
                                             "„Zuletzt geöffnet“ genommen."));
    EXPECT_EQ(window.logic().runFlag, 1);
    // The first two status texts, file name and run state, must still be those of the fixture's
    // program.
    EXPECT_EQ(window.status().texts().mid(0, 2),
              QStringList({QFileInfo(QString::fromStdString(program_.path())).fileName(), "RUN"}));
    EXPECT_NE(viewWindow("ASI"), nullptr) << "the views stay open";
    const std::vector<std::string>& list = window.logic().recentPrograms;
    EXPECT_EQ(list.front(), program_.path());
    // Counting over the whole list finds the entry wherever it might have moved.
    EXPECT_EQ(std::count(list.begin(), list.end(), vanished), 0) << "out of the list";
}

} // namespace
} // namespace zok::test
