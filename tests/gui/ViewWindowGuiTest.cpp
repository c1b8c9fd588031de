/*
 * Drives the CPU, bus and ladder view windows through the main window's keys and compares grabbed
 * pictures of their content. Most picture tests first grab twice to show that the picture holds
 * still, then change one input and expect a different picture; without that first check, a view
 * that always changes would pass too. Other tests read the scroll offset next to the scroll bar,
 * or the list of open windows next to the logic's own window pointers. A window has to be opened
 * through the helper before its picture is taken, and simulated time passes only where a test lets
 * it run.
 */
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include "GuiFixture.h"
#include "core/CPU.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

class ViewWindowGuiTest : public GuiTest {
protected:
    // Opens the view with its key, pressed in the main window.
    QtInfoWindow& open(int command, const char* title) {
        // Every command other than the CPU and bus views falls through to F2, the ladder's key.
        const Qt::Key key = command == cmdCPUView   ? Qt::Key_F4
                            : command == cmdBusView ? Qt::Key_F1
                                                    : Qt::Key_F2;
        QTest::keyClick(&window.panel(), key);
        QtInfoWindow* w = viewWindow(title);
        EXPECT_NE(w, nullptr) << title;
        // Pending events of the new window are handled here, so a caller's first grab does not
        // catch it half set up.
        QCoreApplication::processEvents();
        return *w;
    }
    // Only the viewport is grabbed, so the frame and the scroll bars play no part in a comparison.
    QImage picture(QtInfoWindow& w) { return w.viewport()->grab().toImage(); }
};

TEST_F(ViewWindowGuiTest, TheCPUViewShowsAMemoryByteChange) {
    loadFixture();
    // F10 stops the simulation, so that two grabs in a row can be equal; Space below then changes
    // MB0.
    QTest::keyClick(&window.panel(), Qt::Key_F10);
    QtInfoWindow& view = open(cmdCPUView, "CPU");
    EXPECT_TRUE(view.isWindow());
    EXPECT_EQ(picture(view), picture(view)) << "nothing changes while stopped";
    QImage before = picture(view);
    QTest::keyClick(&window.panel(), Qt::Key_Space); // MB0 counts the scans
    EXPECT_NE(picture(view), before);
}

TEST_F(ViewWindowGuiTest, TheBusViewShowsASlaveInputChange) {
    window.logic().loadProgram(ZOK_EXAMPLES "/taster_lampen.awl");
    QtInfoWindow& view = open(cmdBusView, "ASI");
    // Lines count from 0: the block starts at 5, its third line is 5 + 2 = 7, so the strip starts
    // at 7 * lh and is one line high.
    int lh = view.view()->lineHeight;
    // The inputs of slave 1: the third line of its block, which starts at line 5.
    auto inputs = [&] { return picture(view).copy(0, 7 * lh, view.viewport()->width(), lh); };
    QImage before = inputs();
    runFor(20);
    EXPECT_EQ(inputs(), before) << "the bus running alone changes nothing there";
    QTest::mouseClick(&window.panel(), Qt::LeftButton, {}, QPoint(520, 480)); // Taste0
    // Shows that the click reached the plant; otherwise an unchanged picture would say nothing
    // about the view.
    ASSERT_EQ(sim.target().digital1->inputs[0], 1);
    EXPECT_NE(inputs(), before);
}

TEST_F(ViewWindowGuiTest, TheLadderViewShowsAValueChange) {
    window.logic().loadProgram(ZOK_EXAMPLES "/lauflicht.awl");
    choose("&Timer", cmdManual); // timers stand still, so only the switch changes values
    runFor(10);
    QtInfoWindow& view = open(cmdLadderView, "KOP");
    QImage before = picture(view);
    runFor(20);
    EXPECT_EQ(picture(view), before) << "the scans alone change nothing on the picture";
    QTest::keyClick(&window.panel(), Qt::Key_0);
    runFor(20);
    EXPECT_NE(picture(view), before) << "E0.0 and AB0 show their new values";
}

TEST_F(ViewWindowGuiTest, TheLadderViewShowsACounterChange) {
    TempProgram counter(program({"LD E0.2\nLD E0.3\nZV Z5 100"}));
    window.logic().loadProgram(counter.path());
    runFor(10);
    QtInfoWindow& view = open(cmdLadderView, "KOP");
    view.resize(1000, 480); // the counter's value stands right of the box
    QCoreApplication::processEvents();
    QTest::keyClick(&window.panel(), Qt::Key_3); // the counter's reset: its contact shows 1
    runFor(20);
    QTest::keyClick(&window.panel(), Qt::Key_3);
    runFor(20);
    QImage before = picture(view);
    QTest::keyClick(&window.panel(), Qt::Key_2);
    runFor(20);
    // The second press puts the E0.2 contact back as it was, while the counter keeps its 1. The
    // run between the presses lets a scan see the switched input; without it, both could fall
    // between two scans and count nothing.
    QTest::keyClick(&window.panel(), Qt::Key_2);
    runFor(20);
    ASSERT_EQ(sim.cpu().counters[5].value, 1);
    EXPECT_NE(picture(view), before) << "only the counter's value differs from before";
}

TEST_F(ViewWindowGuiTest, EndAndHomeScrollTheCPUView) {
    QtInfoWindow& view = open(cmdCPUView, "CPU");
    QScrollBar* bar = view.verticalScrollBar();
    // With content no taller than the window the maximum would be 0, and End and Home would have
    // nothing to move.
    ASSERT_GT(bar->maximum(), 0);
    QImage top = picture(view);
    QTest::keyClick(view.viewport(), Qt::Key_End);
    EXPECT_EQ(bar->value(), bar->maximum());
    // The offset is the bar's value negated: content scrolled down by n pixels is drawn at -n.
    EXPECT_EQ(view.view()->offsetY, -bar->maximum());
    EXPECT_NE(picture(view), top);
    QTest::keyClick(view.viewport(), Qt::Key_Home);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(picture(view), top);

    // The bar's arrow at its lower end, and its thumb dragged past the end.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
    EXPECT_EQ(view.view()->offsetY, -view.view()->lineHeight)
        << "a line step is one line of the font";
    EXPECT_EQ(bar->value(), view.view()->lineHeight);
    // The option is filled by hand because the bar's own initStyleOption is protected; the style
    // needs range, position and page step to work out where the thumb lies.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    const QPoint thumb =
        bar->style()
            ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
            .center();
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    // The move names no button as its cause but the left one as held, since the bar takes a move
    // as a drag only while that button is down. Its y lies 200 pixels below the bar.
    QMouseEvent drag(QEvent::MouseMove, QPointF(thumb.x(), bar->height() + 200),
                     bar->mapToGlobal(QPointF(thumb.x(), bar->height() + 200)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drag);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(thumb.x(), bar->height() + 200));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(view.view()->offsetY, -bar->maximum()) << "the thumb is clamped to the content";

    QPoint centre = view.viewport()->rect().center();
    // An angle of 120 is one wheel notch, and positive means up; the bar stands at its maximum
    // here, so there is room to move.
    QWheelEvent wheel(centre, view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
    EXPECT_LT(bar->value(), bar->maximum()) << "the wheel scrolls back up";
    EXPECT_EQ(view.view()->offsetY, -bar->value());
}

TEST_F(ViewWindowGuiTest, ResizingReturnsToTheTopLeftCorner) {
    QtInfoWindow& view = open(cmdCPUView, "CPU");
    QTest::keyClick(view.viewport(), Qt::Key_PageDown);
    // The view must be scrolled away first, or the zero offset after resizing would prove nothing.
    ASSERT_LT(view.view()->offsetY, 0);
    view.resize(500, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.view()->offsetY, 0);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    EXPECT_EQ(view.view()->clientHeight, view.viewport()->height());
}

TEST_F(ViewWindowGuiTest, AClosedViewOpensAgainAndALoadClosesThemAll) {
    loadFixture();
    QtInfoWindow& cpu = open(cmdCPUView, "CPU");
    EXPECT_FALSE(window.logic().isEnabled(cmdCPUView));
    cpu.close();
    EXPECT_EQ(window.logic().cpuWindow, nullptr);
    EXPECT_TRUE(window.logic().isEnabled(cmdCPUView));
    open(cmdCPUView, "CPU");
    open(cmdBusView, "ASI");
    open(cmdLadderView, "KOP");
    // The closed CPU window must have left the list: one reopened, the bus and the ladder make 3,
    // while a leftover would make 4.
    EXPECT_EQ(window.viewWindows().size(), 3u);

    loadFixture();
    EXPECT_TRUE(window.viewWindows().empty());
    EXPECT_EQ(window.logic().kopWindow, nullptr);
    EXPECT_EQ(window.logic().asiWindow, nullptr);
}

TEST_F(ViewWindowGuiTest, ALadderThatCannotBeDrawnOpensNothing) {
    TempProgram bad(program({"O E0.0\n= A0.0"}));
    window.logic().loadProgram(bad.path());
    // The answer is arranged before the key press, because the box appears during it and its
    // caption is read straight afterwards.
    answerNextBox();
    QTest::keyClick(&window.panel(), Qt::Key_F2);
    EXPECT_EQ(boxCaption, "Fehler");
    EXPECT_TRUE(boxText.contains("KOP-Netzwerk")) << boxText.toStdString();
    // Only the drawing is refused; the loaded program goes on running.
    EXPECT_EQ(window.logic().runFlag, 1);
    EXPECT_TRUE(window.viewWindows().empty());
}

} // namespace
} // namespace zok::test
