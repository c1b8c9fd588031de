#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "GuiFixture.h"
#include "app/qt/QtTestsWindow.h"

namespace zok::test {
namespace {

class TestsWindowGuiTest : public GuiTest {
protected:
    TestsWindowGuiTest() {
        window.setTestsWorker(ZOK_CLI);
        window.logic().reloadOnSave = true;
        script_ = (std::filesystem::path(program_.path()).parent_path() / "pruefung.zok").string();
        // Led0 follows Swt0; MB0 counts the scans, so the second case fails.
        std::ofstream(script_, std::ios::binary) << "trace E0.0 A0.0 MB0\n"
                                                    "test Schalter\npoints 2\nswitch 0 1\n"
                                                    "pass 5 step 10\nexpect A0.0 1\n"
                                                    "test Zaehler\npass 3 step 10\nexpect MB0 0\n";
    }
    // Types the file's name into the open file dialog and presses Enter, as the user does.
    void answerFileDialog(const std::string& path) {
        QTimer::singleShot(0, [this, path] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                answerFileDialog(path);
                return;
            }
            dialogTitle = dialog->windowTitle();
            QLineEdit* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            name->setFocus();
            QTest::keyClicks(name, QString::fromStdString(path));
            // The completer's list, if it came up, goes first, as for a user.
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    QString result(QtTestsWindow* w, int row) {
        return w->cases()->item(row)->data(Qt::UserRole).toString();
    }

    std::string script_;
    QString dialogTitle;
};

TEST_F(TestsWindowGuiTest, OpenRunSeeTheCasesSaveAndSeeThemRunAgain) {
    loadFixture();
    // The dialog opens in the program's folder, where the script sits.
    answerFileDialog("pruefung.zok");
    choose("&Datei", cmdOpenTests);
    EXPECT_EQ(dialogTitle, QString::fromUtf8("Prüfung öffnen"));
    QtTestsWindow* tests = window.testsWindow();
    ASSERT_NE(tests, nullptr);
    EXPECT_EQ(tests->windowTitle(), QString::fromUtf8("Prüfung"));
    ZOK_WAIT_FOR(tests->runs() == 1);
    ASSERT_EQ(tests->cases()->count(), 2);
    EXPECT_EQ(result(tests, 0), "passed");
    EXPECT_EQ(result(tests, 1), "failed");
    EXPECT_TRUE(tests->cases()->item(0)->text().contains(QStringLiteral("Schalter")));
    EXPECT_TRUE(tests->cases()->item(0)->text().contains(QStringLiteral("2 Punkte")));
    EXPECT_EQ(tests->summary()->text(),
              QString::fromUtf8("1 bestanden, 1 fehlgeschlagen, 2 von 3 Punkten"));
    // The live simulation went on meanwhile, in real time.
    EXPECT_EQ(sim.clock().manualClock, -1);
    EXPECT_EQ(window.logic().runFlag, 1);

    // A click on the failed case shows its line and its diagram, with the mark of the failure.
    QListWidget* list = tests->cases();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    ZOK_WAIT_FOR(list->currentRow() == 1);
    EXPECT_TRUE(tests->lines()->toPlainText().startsWith(QStringLiteral("line 9: expected MB0=0")))
        << tests->lines()->toPlainText().toStdString();
    const QImage diagram = tests->diagram()->grab().toImage();
    ASSERT_GT(diagram.width(), 900);
    bool red = false;
    for (int y = 0; y < diagram.height() && !red; ++y)
        red = diagram.pixelColor(diagram.width() - 30 - 1, y) == QColor(0xd0, 0, 0);
    EXPECT_TRUE(red) << "the failure at the case's end is marked at the right edge";

    // The program saved: it loads again, and the tests run again against it.
    std::ofstream(program_.path() + ".tmp", std::ios::binary) << program({"LD E0.0\n= A0.0"});
    std::filesystem::rename(program_.path() + ".tmp", program_.path());
    ZOK_WAIT_FOR(tests->runs() == 2);
    ASSERT_EQ(tests->cases()->count(), 2);
    EXPECT_EQ(result(tests, 0), "passed");
    EXPECT_EQ(result(tests, 1), "passed");

    // "Prüfen" runs them again, by its button and by its key in the main window.
    QTest::mouseClick(tests->runButton(), Qt::LeftButton);
    ZOK_WAIT_FOR(tests->runs() == 3);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window.panel(), Qt::Key_T, Qt::ControlModifier);
    ZOK_WAIT_FOR(tests->runs() == 4);
}

TEST_F(TestsWindowGuiTest, ABrokenScriptShowsWhyAndItsCaseAsAnError) {
    std::ofstream(script_, std::ios::binary) << "test a\nexpect MB0 256\n";
    loadFixture();
    // "Prüfen" waits for a script.
    EXPECT_FALSE(window.logic().isEnabled(cmdRunTests));
    answerFileDialog("pruefung.zok");
    choose("&Datei", cmdOpenTests);
    QtTestsWindow* tests = window.testsWindow();
    ASSERT_NE(tests, nullptr);
    EXPECT_TRUE(window.logic().isEnabled(cmdRunTests));
    ZOK_WAIT_FOR(tests->runs() == 1);
    EXPECT_TRUE(tests->summary()->text().contains(QStringLiteral("line 2:")))
        << tests->summary()->text().toStdString();
    ASSERT_EQ(tests->cases()->count(), 1);
    EXPECT_EQ(result(tests, 0), "error");
}

} // namespace
} // namespace zok::test
