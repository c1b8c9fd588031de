// What the window adds to show the program at work: the status bar and the lit sensor marks.
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <functional>
#include <set>

#include "GuiFixture.h"
#include "app/LadderView.h"
#include "app/qt/QtStatusBar.h"
#include "app/qt/QtVariableTableWindow.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

using SeeingTheProgramGuiTest = GuiTest;

TEST_F(SeeingTheProgramGuiTest, TheStatusBarSitsBelowThePanelAndFollowsTheRun) {
    QtStatusBar& bar = window.status();
    EXPECT_EQ(bar.mapTo(&window, QPoint(0, 0)).y(),
              window.panel().mapTo(&window, QPoint(0, 0)).y() + 524)
        << "the panel keeps its place and size";
    EXPECT_EQ(window.height(), window.menuBar()->height() + 524 + bar.height());
    EXPECT_EQ(bar.texts().mid(0, 3), QStringList({"Kein Programm", "STOP", "Automatisch 1:1"}));

    TempProgram failing(program({"LD SM0.0\nINCB MB0", "LD E0.0\nJMP 5"}), "fehler.awl");
    window.logic().loadProgram(failing.path());
    runFor(600); // one refresh of its own
    QStringList shown = bar.texts();
    EXPECT_EQ(shown.mid(0, 3), QStringList({"fehler.awl", "RUN", "Automatisch 1:1"}));
    EXPECT_NE(shown[3], "0 Zyklen/s") << "scans per second while running";
    EXPECT_TRUE(shown[4].startsWith("Zykluszeit ") && shown[4].endsWith(QString::fromUtf8(" µs")) &&
                shown[4] != QString::fromUtf8("Zykluszeit - µs"))
        << shown[4].toStdString();
    EXPECT_EQ(shown[5], "Forciert: 0");

    QTest::keyClick(&window.panel(), Qt::Key_F10);
    EXPECT_EQ(bar.texts()[1], "STOP") << "at once, not at the next refresh";
    QTest::keyClick(&window.panel(), Qt::Key_Minus);
    QTest::keyClick(&window.panel(), Qt::Key_Minus);
    EXPECT_EQ(bar.texts()[2], "Automatisch 1:3");
    choose("&Timer", cmdManual);
    QTest::keyClick(&window.panel(), Qt::Key_F8);
    QTest::keyClick(&window.panel(), Qt::Key_F7);
    EXPECT_EQ(bar.texts()[2], "Manuell 110 ms");

    answerNextBox();
    QTest::keyClick(&window.panel(), Qt::Key_0);
    QTest::keyClick(&window.panel(), Qt::Key_F5); // the jump now runs into the missing label
    runFor(50);
    EXPECT_EQ(boxCaption, "Fehler");
    EXPECT_EQ(bar.texts()[1], "FEHLER");
    QTest::keyClick(&window.panel(), Qt::Key_F12);
    EXPECT_EQ(bar.texts()[1], "STOP");
}

// Unlit, the marks are the plain black ones.
TEST_F(SeeingTheProgramGuiTest, ASensorMarkLightsWhileItsSensorSeesTheWorkpiece) {
    const QColor black(0, 0, 0), yellow(255, 220, 0);
    Target& t = sim.target();
    t.workpiece = 1 << 3; // KapNS can see it
    t.position = 936625;
    t.update();
    QImage lit = grabPanel();
    EXPECT_EQ(pixel(lit, 642, 149), yellow) << "KapNS";
    EXPECT_EQ(pixel(lit, 642, 69), black) << "OptNS";
    EXPECT_EQ(pixel(lit, 642, 270), black) << "IndNS";

    t.position = 0;
    t.update();
    EXPECT_EQ(pixel(grabPanel(), 642, 149), black);
}

} // namespace
} // namespace zok::test

namespace zok::test {
namespace {

class PowerFlowGuiTest : public GuiTest {
protected:
    QtInfoWindow& openLadder() {
        QTest::keyClick(&window.panel(), Qt::Key_F2);
        QtInfoWindow* w = viewWindow("KOP");
        EXPECT_NE(w, nullptr);
        QCoreApplication::processEvents();
        return *w;
    }
    QImage picture(QtInfoWindow& w) { return w.viewport()->grab().toImage(); }
    // The colours along the wire right of network 1's contact, in the window's pixels: the
    // wire's line and the line below it, as a pen two pixels wide may take either.
    std::set<QRgb> contactWire(QtInfoWindow& w) {
        const int cw = w.view()->charWidth, lh = w.view()->lineHeight;
        QImage image = picture(w);
        std::set<QRgb> seen;
        for (int y = 8 * lh - 1; y <= 8 * lh + 1; ++y)
            seen.insert(image.pixel(1 + 17 * cw, y));
        return seen;
    }
};

const QRgb powerGreen = qRgb(0, 160, 0), black = qRgb(0, 0, 0);

TEST_F(PowerFlowGuiTest, APoweredRungIsGreenAndAnUnpoweredOneBlack) {
    loadFixture();
    QtInfoWindow& view = openLadder();
    runFor(20);
    EXPECT_EQ(contactWire(view).count(powerGreen), 0u) << "E0.0 is off";
    EXPECT_EQ(contactWire(view).count(black), 1u);

    QTest::keyClick(&window.panel(), Qt::Key_0);
    runFor(20);
    EXPECT_EQ(contactWire(view).count(powerGreen), 1u) << "E0.0 is on";
    EXPECT_EQ(contactWire(view).count(black), 0u);
    QImage lit = picture(view);
    EXPECT_EQ(lit.pixel(1, 6 * view.view()->lineHeight), black) << "the rail keeps its black";

    // The option off gives the plain picture: black, one pixel wide.
    QTest::keyClick(&view, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(window.logic().isChecked(cmdPowerFlow), false);
    EXPECT_EQ(contactWire(view).count(powerGreen), 0u);
    EXPECT_FALSE(sim.cpu().powerFlow.active());
}

// The menu that opens next: its texts and marks, then the first item chosen by a click.
struct MenuSeen {
    QStringList texts;
    bool checked = false;
    bool opened = false;
};

void chooseFirstItemOfNextMenu(MenuSeen& seen) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        QTimer::singleShot(5, [&seen] { chooseFirstItemOfNextMenu(seen); });
        return;
    }
    seen.opened = true;
    for (QAction* a : menu->actions())
        seen.texts << a->text();
    QAction* first = menu->actions().value(0);
    seen.checked = first->isChecked();
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(first).center());
}

// What the platform delivers to the widget under the mouse on a right click.
void rightClick(QWidget* target, QPoint at) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(target, &event);
}

TEST_F(PowerFlowGuiTest, TheContextMenuOfKOPOpensFromARightClickAndTheMenuKey) {
    loadFixture();
    QtInfoWindow& view = openLadder();
    MenuSeen seen;
    QTimer::singleShot(0, [&seen] { chooseFirstItemOfNextMenu(seen); });
    // A right click through the platform: the press reaches the window, which makes the
    // context menu event for the widget under the mouse.
    QTest::mouseClick(view.windowHandle(), Qt::RightButton, {},
                      view.viewport()->mapTo(&view, QPoint(20, 20)));
    ASSERT_TRUE(seen.opened) << "a right click in the diagram opens the menu";
    EXPECT_EQ(seen.texts, QStringList({"&Stromfluss\tStrg+E"}));
    EXPECT_TRUE(seen.checked) << "on by default";
    EXPECT_EQ(window.logic().isChecked(cmdPowerFlow), false) << "chosen: off";

    // The event itself, sent to the widget the user clicks.
    MenuSeen again;
    QTimer::singleShot(0, [&again] { chooseFirstItemOfNextMenu(again); });
    rightClick(view.viewport(), QPoint(200, 100));
    ASSERT_TRUE(again.opened);
    EXPECT_EQ(window.logic().isChecked(cmdPowerFlow), true) << "chosen: on again";

    for (auto [key, mods] :
         {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
        MenuSeen byKey;
        QTimer::singleShot(0, [&byKey] { chooseFirstItemOfNextMenu(byKey); });
        const bool before = *window.logic().isChecked(cmdPowerFlow);
        // Through the platform, which would make its own context menu event of a Menu key
        // that the window leaves alone: one menu opens, not two.
        QTest::keyClick(view.windowHandle(), key, mods);
        ASSERT_TRUE(byKey.opened) << "the key " << key;
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no second menu";
        EXPECT_EQ(byKey.checked, before);
        EXPECT_EQ(window.logic().isChecked(cmdPowerFlow), !before);
        EXPECT_EQ(window.logic().runFlag, 1) << "Shift+F10 is not Stop";
    }
}

// The window that opened a view or the table decides what it does: the ladder view alone has
// the menu, and the table's fields keep what is typed while its function keys work.
TEST_F(PowerFlowGuiTest, OnlyTheLadderViewHasAMenuAndTheTableKeepsTypedKeys) {
    loadFixture();
    openLadder();
    QTest::keyClick(&window.panel(), Qt::Key_F4);
    QTest::keyClick(&window.panel(), Qt::Key_F1);
    for (const char* title : {"CPU", "ASI"}) {
        QtInfoWindow* view = viewWindow(title);
        ASSERT_NE(view, nullptr) << title;
        bool opened = false;
        // Closes a menu that should not be there, so that the click returns.
        QTimer::singleShot(20, [&opened] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                opened = true;
                popup->close();
            }
        });
        QTest::mouseClick(view->windowHandle(), Qt::RightButton, {},
                          view->viewport()->mapTo(view, QPoint(20, 20)));
        QTest::qWait(60);
        EXPECT_FALSE(opened) << title;
    }

    QTest::keyClick(&window.panel(), Qt::Key_F11);
    QtVariableTableWindow* table = window.variableTableWindow();
    ASSERT_NE(table, nullptr);
    QLineEdit* operand = table->findChild<QLineEdit*>("operand");
    QTest::keyClicks(operand, "E0.0");
    EXPECT_EQ(operand->text(), "E0.0");
    EXPECT_EQ(sim.target().localInputs[0], 0) << "the 0 is no switch here";
    QTest::keyClick(operand, Qt::Key_F10);
    EXPECT_EQ(window.logic().runFlag, 0) << "F10 is Stop";
}

TEST_F(PowerFlowGuiTest, TheDateiMenuHoldsTheOptionAsACheckableItem) {
    loadFixture();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QMenuBar* bar = window.menuBar();
    QAction* datei = bar->actions().front();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(datei).center());
    ZOK_WAIT_FOR(QApplication::activePopupWidget() != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* option = nullptr;
    QStringList texts;
    for (QAction* a : menu->actions()) {
        texts << a->text();
        if (a->data().toInt() == cmdPowerFlow) option = a;
    }
    ASSERT_NE(option, nullptr) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.indexOf(option->text()), texts.indexOf("&Debugansicht\tF2") + 1)
        << "right below Debugansicht";
    EXPECT_TRUE(option->isCheckable());
    EXPECT_TRUE(option->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(option).center());
    EXPECT_EQ(window.logic().isChecked(cmdPowerFlow), false);
}

TEST_F(PowerFlowGuiTest, AnErrorBoxNamesTheNetworkAndTheLadderFramesIt) {
    TempProgram failing(program({"LD SM0.0\nINCB MB0", "LD SM0.0\nINCB MB1",
                                 "LD E0.0\nCALL SBR_MISSING", "LD SM0.0\nINCB MB2"}));
    window.logic().loadProgram(failing.path());
    QtInfoWindow& view = openLadder();
    view.resize(640, 200);
    QCoreApplication::processEvents();
    answerNextBox();
    QTest::keyClick(&window.panel(), Qt::Key_0);
    runFor(50);
    EXPECT_EQ(boxCaption, "Fehler");
    EXPECT_TRUE(boxText.endsWith("\nNetzwerk 3 (OB1), Zeile 11: CALL SBR_MISSING"))
        << boxText.toStdString();

    const int top =
        window.logic().ladderView()->networkTop(2, view.view()->charWidth, view.view()->lineHeight);
    EXPECT_EQ(view.verticalScrollBar()->value(), top) << "network 3 at the top";
    QImage framed = picture(view);
    bool red = false;
    for (int y = 0; y < 5; ++y)
        red = red || framed.pixel(100, y) == qRgb(200, 0, 0);
    EXPECT_TRUE(red) << "the frame's top edge";
    EXPECT_EQ(framed.pixel(1, 5 * view.view()->lineHeight), qRgb(0, 0, 0)) << "the rail stays";

    QTest::keyClick(&window.panel(), Qt::Key_0);
    QTest::keyClick(&window.panel(), Qt::Key_F5);
    red = false;
    framed = picture(view);
    for (int y = 0; y < 5; ++y)
        red = red || framed.pixel(100, y) == qRgb(200, 0, 0);
    EXPECT_FALSE(red) << "gone once the run goes on";
}

// The contact that made the failing scan go on shows it: E0.0 switched on, network 1's rung
// green, although that scan never completed; the failing element is framed.
TEST_F(PowerFlowGuiTest, AfterARunErrorTheLadderShowsTheFailingScanAsFarAsItRan) {
    TempProgram failing(program({"LD E0.0\n= A0.0", "LD E0.0\nCALL SBR_MISSING"}));
    window.logic().loadProgram(failing.path());
    QtInfoWindow& view = openLadder();
    view.resize(640, 600);
    runFor(20);
    ASSERT_EQ(contactWire(view).count(powerGreen), 0u);
    answerNextBox();
    QTest::keyClick(&window.panel(), Qt::Key_0);
    ZOK_WAIT_FOR(boxCaption == QStringLiteral("Fehler"));
    ASSERT_EQ(window.logic().runFlag, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(contactWire(view).count(powerGreen), 1u) << "E0.0 1 and green, as it ran";

    // The CALL's element, network 2's first row, second cell: a red frame inside it.
    const int cw = view.view()->charWidth, lh = view.view()->lineHeight;
    const int top = window.logic().ladderView()->networkTop(1, cw, lh) + 4 * lh;
    const QImage image = picture(view);
    int red = 0;
    for (int x = 1 + 20 * cw; x < 1 + 40 * cw; ++x)
        for (int y = top; y < top + 7 * lh && y < image.height(); ++y)
            red += image.pixel(x, y) == qRgb(200, 0, 0);
    EXPECT_GT(red, 40 * cw) << "the failing element's frame";

    QTest::keyClick(&window.panel(), Qt::Key_0);
    QTest::keyClick(&window.panel(), Qt::Key_F5);
    runFor(20);
    EXPECT_EQ(contactWire(view).count(powerGreen), 0u) << "the run goes on: its scans show";
}

TEST_F(PowerFlowGuiTest, AForcedInputHoldsAgainstTheSwitchAndShowsItsF) {
    loadFixture();
    QtInfoWindow& ladder = openLadder();
    QTest::keyClick(&window.panel(), Qt::Key_F11);
    QtVariableTableWindow* table = window.variableTableWindow();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(window.logic().isEnabled(cmdVariableTable));
    QTest::keyClick(&window.panel(), Qt::Key_0); // Swt0 on: Led0 lights
    runFor(20);
    const int cw = ladder.view()->charWidth, lh = ladder.view()->lineHeight;
    // The contact's value and what stands right of it.
    auto valueArea = [&] { return picture(ladder).copy(1 + 13 * cw, 6 * lh, 6 * cw, lh); };
    QImage unforced = valueArea();

    QTest::keyClicks(table->findChild<QLineEdit*>("operand"), "E0.0");
    QTest::mouseClick(table->findChild<QPushButton*>("add"), Qt::LeftButton);
    QTest::keyClicks(table->findChild<QLineEdit*>("value"), "1");
    QTest::mouseClick(table->findChild<QPushButton*>("force"), Qt::LeftButton);
    auto* rows = table->findChild<QTableWidget*>("rows");
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->item(0, 0)->text(), "E0.0");
    EXPECT_EQ(rows->item(0, 2)->text(), "1 F");
    ZOK_WAIT_FOR(window.status().texts()[5] == "Forciert: 1"); // at the bar's next refresh

    QTest::keyClick(&window.panel(), Qt::Key_0); // Swt0 off: the force holds
    runFor(20);
    EXPECT_EQ(sim.target().localInputs[0], 0);
    EXPECT_EQ(sim.cpu().eField->getBit(0, 0), 1);
    EXPECT_EQ(pixel(grabPanel(), 10 + 70 * 7 + 31, 161), QColor(255, 0, 0)) << "Led0 still lit";
    EXPECT_NE(valueArea(), unforced) << "the F beside the value";

    QTest::mouseClick(table->findChild<QPushButton*>("unforce"), Qt::LeftButton);
    runFor(20);
    EXPECT_EQ(pixel(grabPanel(), 10 + 70 * 7 + 31, 161), QColor(192, 192, 192));
    ZOK_WAIT_FOR(rows->item(0, 2)->text() == "0"); // at the table's next refresh

    // A refusal shows the system's text and adds nothing.
    answerNextBox();
    QLineEdit* operand = table->findChild<QLineEdit*>("operand");
    operand->clear();
    QTest::keyClicks(operand, "M40.0");
    QTest::keyClick(operand, Qt::Key_Return);
    EXPECT_TRUE(boxText.startsWith(QString::fromUtf8(translate("Out of field read"))))
        << boxText.toStdString();
    EXPECT_EQ(rows->rowCount(), 1);
    operand->clear();
    QTest::keyClicks(operand, "MW2"); // a word after a bit: each row takes its own format
    QTest::keyClick(operand, Qt::Key_Return);
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->item(1, 1)->text(), "DEZ");
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Delete); // the selected row, the one just added
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->item(0, 0)->text(), "E0.0");

    // Typing there is typing; the function keys still run their commands.
    QTest::keyClicks(operand, " +-");
    EXPECT_TRUE(operand->text().endsWith(" +-"));
    EXPECT_EQ(sim.clock().slowdown, 1u);
    QTest::keyClick(operand, Qt::Key_F10);
    EXPECT_EQ(window.logic().runFlag, 0);

    table->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.logic().isEnabled(cmdVariableTable));
}

// The table's refusals open over the table and name what they did not know; its columns
// show a double word in BIN whole.
TEST_F(PowerFlowGuiTest, TheVariableTableSaysWhatItDidNotKnowAndShowsBinWhole) {
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F11);
    QtVariableTableWindow* table = window.variableTableWindow();
    ASSERT_NE(table, nullptr);
    const QRect bar(window.status().mapToGlobal(QPoint(0, 0)), window.status().size());
    EXPECT_FALSE(table->frameGeometry().intersects(bar)) << "clear of the status bar";
    QLineEdit* operand = table->findChild<QLineEdit*>("operand");
    EXPECT_TRUE(operand->placeholderText().contains("Z5")) << "the counters' name";
    EXPECT_LE(operand->fontMetrics().horizontalAdvance(operand->placeholderText()),
              operand->contentsRect().width() - 8)
        << "the hint shows whole";
    auto* rows = table->findChild<QTableWidget*>("rows");

    answerNextBox();
    QTest::keyClicks(operand, "C0");
    QTest::keyClick(operand, Qt::Key_Return);
    EXPECT_EQ(boxCaption, "Fehler");
    EXPECT_EQ(boxParent, table) << "over the table, not over the main window";
    EXPECT_EQ(boxText, QString::fromUtf8("C0: ") +
                           QString::fromUtf8(translate("Unknown Parameter Type")) +
                           QString::fromUtf8("\nHinweis: Zähler heißen Z0..Z255"));
    EXPECT_EQ(rows->rowCount(), 0);

    operand->clear();
    QTest::keyClicks(operand, "VD0");
    auto* format = table->findChild<QComboBox*>("format");
    format->setFocus();
    QTest::keyClicks(format, "BIN");
    ASSERT_EQ(format->currentText(), "BIN");
    QTest::mouseClick(table->findChild<QPushButton*>("add"), Qt::LeftButton);
    ASSERT_EQ(rows->rowCount(), 1);
    QTest::keyClicks(table->findChild<QLineEdit*>("value"), "-1");
    QTest::mouseClick(table->findChild<QPushButton*>("force"), Qt::LeftButton);
    ZOK_WAIT_FOR(rows->item(0, 2)->text() == "2#" + QString(32, QLatin1Char('1')) + " F");
    QCoreApplication::processEvents();
    const QTableWidgetItem* value = rows->item(0, 2);
    const int needed = QFontMetrics(rows->font()).horizontalAdvance(value->text());
    EXPECT_GE(rows->visualItemRect(value).width(), needed) << "the value is not cut";
    EXPECT_LT(rows->columnWidth(3), rows->columnWidth(2)) << "Forcewert takes what it shows";
    EXPECT_GE(rows->columnWidth(0), QFontMetrics(rows->font()).horizontalAdvance("VD0"));
}

} // namespace
} // namespace zok::test
