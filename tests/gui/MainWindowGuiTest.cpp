/*
 * Runs the real main window against a live simulation and checks it from the outside: menus, keys
 * and mouse clicks go in, and panel pixels, plant inputs, clock and run flag are read back. The
 * simulation advances only while events are processed, so tests call runFor between an action and
 * the picture that should show it. Where an error box is expected, its answer is queued before the
 * action that raises it.
 */
#include <QCheckBox>
#include <QMenuBar>
#include <QRadioButton>

#include "GuiFixture.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

// Centre of the LED lamp that shows A0.n.
QPoint led(int n) {
    // The lamps stand 70 pixels apart with bit 0 on the right: n = 0 gives x = 10 + 490 + 31 =
    // 531, n = 7 gives x = 41.
    return {10 + 70 * (7 - n) + 31, 161};
}

const QColor red(255, 0, 0), grey(192, 192, 192);

using MainWindowGuiTest = GuiTest;

TEST_F(MainWindowGuiTest, TheWindowHasItsTitleMenusAndFixedSize) {
    EXPECT_EQ(window.windowTitle(), "ZOK-Simulator");
    EXPECT_FALSE(window.windowIcon().isNull());
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize()) << "not resizable";
    EXPECT_EQ(window.panel().size(), QSize(744, 524));
    EXPECT_EQ(window.panel().mapTo(&window, QPoint(0, 0)).y(), window.menuBar()->height())
        << "the panel's coordinates start right below the menu";
    QStringList titles, items;
    for (QAction* menu : window.menuBar()->actions().mid(0, 3)) { // the specified menus
        titles << menu->text();
        for (QAction* item : menu->menu()->actions())
            if (item->isSeparator() || item->data().toInt() <= cmdCPUView) // not the added ones
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(titles.mid(0, 3), QStringList({"&Datei", "&Timer", "&Run"}));
    EXPECT_EQ(items.size(), 21) << items.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(items.front(), "&Laden\tF3");
    EXPECT_EQ(items.back(), "&Reset\tF12");
}

TEST_F(MainWindowGuiTest, TheRunningLightShowsOnTheLeds) {
    window.logic().loadProgram(ZOK_EXAMPLES "/lauflicht.awl");
    ASSERT_EQ(window.logic().runFlag, 1);
    // The key must have no effect here: manualClock stays at -1, its value while real time runs.
    QTest::keyClick(&window.panel(), Qt::Key_F7); // grayed while the clock runs in real time
    EXPECT_EQ(sim.clock().manualClock, -1);
    // From here on time moves only with the keys, so the light cannot advance while the pictures
    // are taken.
    choose("&Timer", cmdManual);
    runFor(20);
    QImage dark = grabPanel();
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(pixel(dark, led(n).x(), led(n).y()), grey) << "Led" << n;

    QTest::keyClick(&window.panel(), Qt::Key_0); // Swt0 on
    EXPECT_EQ(sim.target().localInputs[0], 1);
    runFor(20);
    QImage first = grabPanel();
    EXPECT_EQ(pixel(first, led(0).x(), led(0).y()), red);
    EXPECT_EQ(pixel(first, led(1).x(), led(1).y()), grey);
    EXPECT_EQ(pixel(first, 10 + 70 * 7 + 31, 292), QColor(0, 0, 0)) << "Swt0's lever points down";
    EXPECT_EQ(pixel(first, 10 + 70 * 7 + 31, 250), QColor(160, 160, 164));

    // Six steps make 600 ms, enough for the light to move on by one lamp but not by two. The short
    // wait after each step lets scans run at every new time.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(&window.panel(), Qt::Key_F8); // 100 ms of manual time
        runFor(10);
    }
    QImage next = grabPanel();
    EXPECT_EQ(pixel(next, led(0).x(), led(0).y()), grey);
    EXPECT_EQ(pixel(next, led(1).x(), led(1).y()), red);
}

TEST_F(MainWindowGuiTest, KeysRunTheCommandsAndGrayedOnesDoNot) {
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F10);
    EXPECT_EQ(window.logic().runFlag, 0);
    // The fixture's program increments MB0 once per scan, so this byte tells how many passes have
    // run.
    int scans = sim.cpu().mField->getByte(0);
    QTest::keyClick(&window.panel(), Qt::Key_Space);
    EXPECT_EQ(sim.cpu().mField->getByte(0), scans + 1);
    QTest::keyClick(&window.panel(), Qt::Key_Plus);
    EXPECT_EQ(sim.clock().slowdown, 1u) << "Schneller is grayed at 1";
    QTest::keyClick(&window.panel(), Qt::Key_Minus);
    EXPECT_EQ(sim.clock().slowdown, 2u);
    QTest::keyClick(&window.panel(), Qt::Key_F5);
    EXPECT_EQ(window.logic().runFlag, 1);
    runFor(20);
    // Read again right before the key, with no wait until the check: a timer tick in between would
    // raise the count by itself.
    scans = sim.cpu().mField->getByte(0);
    QTest::keyClick(&window.panel(), Qt::Key_Space);
    EXPECT_EQ(sim.cpu().mField->getByte(0), scans) << "no single step while running";
}

TEST_F(MainWindowGuiTest, ClicksReachThePlantAndTheBoxesNeverTakeTheFocus) {
    loadFixture();
    QTest::mouseClick(&window.panel(), Qt::LeftButton, {}, QPoint(569, 250));
    EXPECT_EQ(sim.target().localInputs[0], 1);
    runFor(20);
    QImage lit = grabPanel();
    EXPECT_EQ(pixel(lit, led(0).x(), led(0).y()), red);

    auto* box = window.findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "auswerfbar");
    EXPECT_EQ(box->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(sim.target().workpiece, 1);
    // Must be checked before the next paint. The click changes only the plant, and the box takes
    // its mark from there when the panel paints.
    EXPECT_FALSE(box->isChecked()) << "the box does not toggle itself";
    grabPanel(); // the panel's paint sets the mark
    EXPECT_TRUE(box->isChecked());

    QList<QRadioButton*> areas = window.findChildren<QRadioButton*>();
    ASSERT_EQ(areas.size(), 4);
    EXPECT_TRUE(areas[0]->isChecked());
    // The four areas exclude each other, and unlike the check box they show the new choice without
    // a paint in between.
    QTest::mouseClick(areas[2], Qt::LeftButton);
    EXPECT_FALSE(areas[0]->isChecked());
    EXPECT_TRUE(areas[2]->isChecked());
    EXPECT_EQ(sim.target().digital9->inputs[1], 1);
    QTest::mouseClick(areas[2], Qt::LeftButton);
    EXPECT_TRUE(areas[2]->isChecked()) << "a second click leaves it selected";
}

TEST_F(MainWindowGuiTest, AnErrorIsShownAndTheWindowStaysUsable) {
    // The program loads without complaint because the missing label matters only when the jump is
    // taken, which needs E0.0 on.
    TempProgram failing(program({"LD E0.0\nJMP 5"}));
    window.logic().loadProgram(failing.path());
    runFor(10);
    // Queued ahead of the key: the box opens during a scan inside runFor and would block there
    // until someone closes it.
    answerNextBox();
    QTest::keyClick(&window.panel(), Qt::Key_0); // the jump now runs into the missing label
    runFor(50);
    EXPECT_EQ(boxCaption, "Fehler");
    EXPECT_EQ(boxIcon, QMessageBox::Critical);
    EXPECT_EQ(boxText, QString::fromUtf8(translate("Label not found")));
    EXPECT_EQ(window.logic().runFlag, 0);

    // Switches E0.0 off again; otherwise the restarted program would take the same jump and stop
    // once more.
    QTest::keyClick(&window.panel(), Qt::Key_0);
    QTest::keyClick(&window.panel(), Qt::Key_F5);
    runFor(20);
    EXPECT_EQ(window.logic().runFlag, 1) << "the window goes on working";
}

TEST_F(MainWindowGuiTest, AProgramThatDoesNotLoadIsReported) {
    // Here the box belongs to the load itself, so the answer has to be waiting before loadProgram
    // is called.
    answerNextBox();
    window.logic().loadProgram("/nonexistent/zok/missing.awl");
    QTest::qWait(20);
    EXPECT_EQ(boxCaption, "Fehler");
    EXPECT_EQ(boxText, "File /nonexistent/zok/missing.awl not found\n");
    EXPECT_EQ(window.logic().runFlag, 0);
}

TEST_F(MainWindowGuiTest, KeysWorkWhileAViewIsActive) {
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F4);
    QtInfoWindow* cpu = viewWindow("CPU");
    ASSERT_NE(cpu, nullptr);
    // The keys now go to the view's viewport and must still reach the main window's commands, both
    // the ones that run and the ones that are grayed.
    QTest::keyClick(cpu->viewport(), Qt::Key_F10);
    EXPECT_EQ(window.logic().runFlag, 0);
    QTest::keyClick(cpu->viewport(), Qt::Key_F4);
    EXPECT_EQ(window.viewWindows().size(), 1u) << "grayed while open";
    QTest::keyClick(cpu->viewport(), Qt::Key_F1);
    EXPECT_NE(viewWindow("ASI"), nullptr);
}

TEST_F(MainWindowGuiTest, BeendenClosesTheWindowAndItsViews) {
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F4);
    ASSERT_EQ(window.viewWindows().size(), 1u);
    choose("&Datei", cmdQuit);
    // The window is a member of the fixture, so closing only hides it and it can still be
    // questioned. Both records of the view have to be cleared: the pointer in the logic and the
    // list in the window.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.logic().cpuWindow, nullptr);
    EXPECT_TRUE(window.viewWindows().empty());
}

} // namespace
} // namespace zok::test
