/*
 * Drives the fault window the way a user does and checks the outcome in three places: the window's
 * own widgets, the simulation's fault list and the red marks painted on the panel. A test opens
 * the window with Ctrl+U, finds its widgets by object name, and operates them with simulated keys
 * and clicks. File dialogs block the click that opens them, so their answer has to be queued
 * before that click. Marks are read from the pixels of a fresh grab of the panel, by polling where
 * one is expected to appear or vanish.
 */
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <fstream>

#include "GuiFixture.h"
#include "app/qt/QtFaultWindow.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

// markedAt compares for equality, without tolerance, so this must be the painted colour to the
// digit.
const QColor markRed(220, 0, 0);

class FaultWindowGuiTest : public GuiTest {
protected:
    QtFaultWindow& openByKey() {
        QTest::keyClick(&window.panel(), Qt::Key_U, Qt::ControlModifier);
        QtFaultWindow* w = window.faultWindow();
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->isVisible());
        QCoreApplication::processEvents();
        return *w;
    }
    // Searches the whole widget tree below `w` by object name. A missing widget is recorded as a
    // failure naming it, and null comes back, so a caller can still stop with its own ASSERT.
    template <class W> W* child(QWidget& w, const QString& name) {
        W* found = w.findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // A mark's red box at its top-left corner (x, y); Swt3's sits inside the lever's right edge.
    bool markedAt(int x, int y) { return pixel(grabPanel(), x + 1, y + 1) == markRed; }
    bool swt3Marked() { return markedAt(344, 240); }
    // The panel repaints at its next frame; a busy machine may take a while to get there.
    bool markedSoon(int x, int y, bool want) {
        // Polls for up to two seconds; qWait keeps the event loop running so that the panel can
        // update meanwhile. The result is the state last seen, not whether `want` was reached:
        // waiting for a mark to go is checked with EXPECT_FALSE(markedSoon(x, y, false)).
        QElapsedTimer waited;
        waited.start();
        while (markedAt(x, y) != want && waited.elapsed() < 2000)
            QTest::qWait(10);
        return markedAt(x, y);
    }
    bool swt3MarkedSoon(bool want) { return markedSoon(344, 240, want); }

    // Types the path into the file dialog that the next click opens, and accepts it.
    void answerFileDialog(const std::string& path) {
        // Call this before the click: a modal dialog holds that click inside its own event loop,
        // and the timer fires there. The path is captured by value because the caller's string may
        // be gone by then.
        QTimer::singleShot(0, [this, path] { typeIntoDialog(path); });
    }
    void typeIntoDialog(const std::string& path) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The cast gives null both when nothing modal is open and when the modal widget is
        // something else, such as a message box; either way it looks again in 5 ms.
        if (dialog == nullptr) {
            QTimer::singleShot(5, [this, path] { typeIntoDialog(path); });
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The whole path at once: typed key by key, the dialog wanders off into each folder.
        name->setText(QString::fromStdString(path));
        // Button texts carry a '&' for the shortcut letter, removed here from a copy. The German
        // label means the test needs Qt's dialog in German.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text().remove(QLatin1Char('&')) == QString::fromUtf8("Öffnen")) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        // Without this the dialog would stay open and the click that opened it would never return.
        dialog->reject();
        ADD_FAILURE() << "no button Öffnen";
    }
};

TEST_F(FaultWindowGuiTest, AFaultChosenInTheWindowMarksItsSignalOnThePanel) {
    loadFixture();
    QtFaultWindow& faults = openByKey();
    EXPECT_FALSE(swt3Marked());
    auto* choice = child<QComboBox>(faults, QStringLiteral("choice plant.in3"));
    ASSERT_NE(choice, nullptr);
    // The list starts on an entry before "0", the one that clearing returns to as index 0, so "1"
    // takes two steps down.
    QTest::keyClick(choice, Qt::Key_Down); // "0"
    QTest::keyClick(choice, Qt::Key_Down); // "1"
    EXPECT_EQ(choice->currentText(), QStringLiteral("1"));
    ASSERT_NE(sim.faults().find({FaultSignal::LocalInput, 0, 3}), nullptr);
    EXPECT_EQ(child<QLabel>(faults, QStringLiteral("summary"))->text(),
              QStringLiteral("1 Störung aktiv"));
    EXPECT_TRUE(swt3MarkedSoon(true));
    // The fault leaves the switch itself alone: its input still reads 0 although the fault chosen
    // for it is "1".
    EXPECT_EQ(sim.target().localInputs[3], 0);

    auto* clear = child<QPushButton>(faults, QStringLiteral("clear plant.in3"));
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_FALSE(swt3MarkedSoon(false));
    EXPECT_EQ(choice->currentIndex(), 0);
    EXPECT_TRUE(sim.faults().empty());
}

TEST_F(FaultWindowGuiTest, AHiddenExerciseIsDiagnosedRightAndWrong) {
    // Two candidates and "random 1": loading draws one of them, so the test must pass for either.
    // `sensor` records which one it got, and every later expectation depends on it.
    TempProgram exercise("# Übung\nasi.6.in1 0\nplant.in3 1\nrandom 1\n", "uebung.stoer");
    QtFaultWindow& faults = openByKey();
    answerFileDialog(exercise.path());
    QTest::mouseClick(child<QPushButton>(faults, QStringLiteral("loadHidden")), Qt::LeftButton);
    ASSERT_EQ(sim.faults().size(), 1u);
    const bool sensor = sim.faults().faults()[0].signal.name() == "asi.6.in1";
    EXPECT_EQ(child<QLabel>(faults, QStringLiteral("summary"))->text(),
              QStringLiteral("1 Störung aktiv"));
    EXPECT_EQ(child<QLabel>(faults, QStringLiteral("exercise"))->text(), QStringLiteral("Übung 1"));
    EXPECT_FALSE(child<QTableWidget>(faults, QStringLiteral("rows"))->isVisible());
    // Where the drawn fault's mark would stand: Swt3, or the bottom end of the axis.
    const int markX = sensor ? 560 : 344, markY = sensor ? 300 : 240;
    // A mark that must not appear cannot be polled for, so the panel simply gets time to paint
    // one.
    runFor(50);
    EXPECT_FALSE(markedAt(markX, markY)) << "hidden";

    auto* signal = child<QComboBox>(faults, QStringLiteral("diagnosisSignal"));
    auto* kind = child<QComboBox>(faults, QStringLiteral("diagnosisKind"));
    auto* check = child<QPushButton>(faults, QStringLiteral("check"));
    auto* answer = child<QLabel>(faults, QStringLiteral("answer"));
    signal->setFocus();
    // Typing selects the entry by its beginning, which needs the focus set above. The trailing
    // space in the check keeps a longer name with the same start from passing.
    QTest::keyClicks(signal, sensor ? "asi.6.in1" : "plant.in3");
    ASSERT_TRUE(signal->currentText().startsWith(sensor ? "asi.6.in1 " : "plant.in3 "))
        << signal->currentText().toStdString();
    // The wrong value first, then the right one.
    QTest::keyClick(kind, Qt::Key_Down); // "1-Signal"
    // For the sensor the fault is 0, so "1-Signal" is wrong and one step up is right. For Swt3 it
    // is 1, so the test steps back up to "0-Signal" first. Both branches make exactly one wrong
    // attempt, which gives the same score of two attempts below.
    if (sensor) {
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(answer->text(), QStringLiteral("falsch"));
        QTest::keyClick(kind, Qt::Key_Up); // "0-Signal"
    } else {
        QTest::keyClick(kind, Qt::Key_Up);
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(answer->text(), QStringLiteral("falsch"));
        QTest::keyClick(kind, Qt::Key_Down);
    }
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_EQ(answer->text(), QStringLiteral("richtig"));
    EXPECT_EQ(child<QLabel>(faults, QStringLiteral("score"))->text(),
              QStringLiteral("Versuche: 2, gefunden: 1 von 1"));

    QTest::mouseClick(child<QPushButton>(faults, QStringLiteral("resolve")), Qt::LeftButton);
    EXPECT_TRUE(child<QTableWidget>(faults, QStringLiteral("rows"))->isVisible());
    auto* row = child<QComboBox>(
        faults, QString::fromStdString(sensor ? "choice asi.6.in1" : "choice plant.in3"));
    EXPECT_EQ(row->currentText(), sensor ? QStringLiteral("0") : QStringLiteral("1"));
    EXPECT_TRUE(markedSoon(markX, markY, true)) << "resolved, the mark shows";
}

TEST_F(FaultWindowGuiTest, ABadFaultFileShowsItsLineInTheErrorBox) {
    TempProgram bad("plant.in3 1\nplant.valve 1\n", "kaputt.stoer");
    QtFaultWindow& faults = openByKey();
    answerFileDialog(bad.path());
    // Both answers are queued before the single click. Each ignores the other's dialog and
    // retries, so the file dialog is filled in first and the error box closed after it.
    answerNextBox();
    QTest::mouseClick(child<QPushButton>(faults, QStringLiteral("load")), Qt::LeftButton);
    EXPECT_EQ(boxCaption, QStringLiteral("Fehler"));
    EXPECT_TRUE(boxText.contains(QStringLiteral("line 2: unknown signal 'plant.valve'")))
        << boxText.toStdString();
    EXPECT_TRUE(sim.faults().empty()) << "nothing half-applied";
}

} // namespace
} // namespace zok::test
