// What the window adds to show the program at work: the status bar and the lit sensor marks.
#include <QMenuBar>

#include "GuiFixture.h"
#include "app/qt/QtStatusBar.h"
#include "core/Ticks.h"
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
    window.logic().command(cmdManual);
    window.logic().command(cmdStep100);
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
