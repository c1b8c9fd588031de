#include <QMenuBar>
#include <QScrollBar>
#include <QWheelEvent>
#include <fstream>

#include "GuiFixture.h"
#include "core/CPU.h"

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

} // namespace
} // namespace zok::test
