#include <QMenuBar>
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

} // namespace
} // namespace zok::test
