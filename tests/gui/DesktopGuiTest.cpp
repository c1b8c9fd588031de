#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <fstream>

#include "GuiFixture.h"
#include "core/CPU.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

using DesktopGuiTest = GuiTest;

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
    window.logic().command(cmdCPUView);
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

void turnWheel(QWidget* target, QPoint angle) {
    QPoint centre = target->rect().center();
    QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

TEST_F(DesktopGuiTest, AWheelNotchScrollsThreeLinesOf15Pixels) {
    window.logic().command(cmdCPUView);
    QtInfoWindow* view = viewWindow("CPU");
    ASSERT_NE(view, nullptr);
    view->resize(300, 200);
    QCoreApplication::processEvents();
    turnWheel(view->viewport(), {0, -120});
    EXPECT_EQ(view->view()->offsetY, -45);
    EXPECT_EQ(view->verticalScrollBar()->value(), 45);
    for (int i = 0; i < 4; ++i) // a fine wheel: a notch in four parts
        turnWheel(view->viewport(), {0, -30});
    EXPECT_EQ(view->view()->offsetY, -90);
    turnWheel(view->verticalScrollBar(), {0, 120}); // over the bar itself
    EXPECT_EQ(view->view()->offsetY, -45);
    turnWheel(view->viewport(), {-120, 0});
    EXPECT_EQ(view->view()->offsetX, -45) << "a sideways turn scrolls sideways";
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
    for (int way = 0; way < 2; ++way) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei).center());
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        if (way == 0)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        else // a click on the open menu's title closes it
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei).center());
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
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
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<QFileDialog*>(dialog), nullptr);
        title = dialog->windowTitle();
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons << b->text().remove(QLatin1Char('&'));
        static_cast<QDialog*>(dialog)->reject();
    });
    window.logic().command(cmdLoad);
    EXPECT_EQ(title, "Programm laden");
    EXPECT_TRUE(buttons.contains("Abbrechen")) << buttons.join(", ").toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("Öffnen"))) << buttons.join(", ").toStdString();
}

} // namespace
} // namespace zok::test
