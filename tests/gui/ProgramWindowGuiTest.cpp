/*
 * Plays a user at the program window, with key presses and mouse clicks, and checks titles,
 * underlines, files and the simulator. A test opens the window, waits until the editor has the
 * keyboard, types, and then waits for results that arrive through the event loop. Dialogs and
 * question boxes hold up the call that opens them, so their answer is scheduled beforehand and
 * runs inside the dialog's own event loop. What the dialog said is kept in dialogTitle or boxText
 * and checked once the call returns.
 */
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QToolTip>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "GuiFixture.h"
#include "app/RecoveryStore.h"
#include "app/qt/QtProgramEdit.h"
#include "app/qt/QtProgramWindow.h"
#include "core/CPU.h"

namespace zok::test {
namespace {

class ProgramWindowGuiTest : public GuiTest {
protected:
    // Keys as the user types them: to the completer's list while it is open, else to the
    // widget with the keyboard.
    static QWidget* keyTarget() {
        // The popup is asked for first, because the editor can still count as the focus widget
        // while the completer's list takes the keys.
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        // Null when no widget has the focus, so tests wait for the focus before their first key.
        return QApplication::focusWidget();
    }
    // The target is looked up again for each character, since the completer's list may open or
    // close between two of them. Characters go through Latin-1, so text beyond it cannot be typed
    // this way.
    static void type(const QString& text) {
        for (QChar c : text) {
            if (c == QLatin1Char('\n'))
                QTest::keyClick(keyTarget(), Qt::Key_Return);
            else
                QTest::keyClick(keyTarget(), c.toLatin1());
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(keyTarget(), k, mods);
    }
    QtProgramWindow* programWindow() { return window.programWindow(); }
    // The wavy underlines the window shows now.
    std::vector<QTextEdit::ExtraSelection> underlines() {
        std::vector<QTextEdit::ExtraSelection> found;
        // The editor may hold extra selections of other kinds; the underline style tells the marks
        // apart.
        for (const QTextEdit::ExtraSelection& s : programWindow()->edit().extraSelections())
            if (s.format.underlineStyle() == QTextCharFormat::WaveUnderline) found.push_back(s);
        return found;
    }
    // Answers the next file dialog by typing the name into it and pressing Enter.
    void answerFileDialog(const QString& path) {
        // Call this before the action that opens the dialog: that action returns only after the
        // dialog has closed, and the timer fires in the event loop the dialog runs meanwhile.
        QTimer::singleShot(0, [this, path] { typeIntoDialog(path); });
    }
    // Tries again every 5 ms until the active modal widget is a file dialog, so it does not matter
    // how long the dialog takes to open.
    void typeIntoDialog(const QString& path) {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            QTimer::singleShot(5, [this, path] { typeIntoDialog(path); });
            return;
        }
        dialogTitle = dialog->windowTitle();
        // The object name of the name field in Qt's own file dialog; a native dialog has no such
        // child. On failure the dialog is rejected, as the test would otherwise stay stuck in its
        // event loop.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) {
            ADD_FAILURE() << "no file name field";
            dialog->reject();
            return;
        }
        // The folder first, as the user goes there; then the name.
        dialog->setDirectory(QFileInfo(path).absolutePath());
        name->setFocus();
        // Selected so that the typed name replaces a suggested one instead of being added to it.
        name->selectAll();
        QTest::keyClicks(name, QFileInfo(path).fileName());
        // The dialog's own completer may hold the keys; its button saves.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->hide();
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (buttons == nullptr) {
            ADD_FAILURE() << "no buttons";
            dialog->reject();
            return;
        }
        // The first button stands in if none has the accept role.
        QAbstractButton* accept = buttons->buttons().front();
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) accept = b;
        QTest::mouseClick(accept, Qt::LeftButton);
    }
    // Clicks the button of the next question box that reads so, and keeps the question.
    void answerQuestion(const QString& button) {
        QTimer::singleShot(0, [this, button] { clickInBox(button); });
    }
    // Polls like typeIntoDialog, but for a message box. The text is stored before the click,
    // because the click ends the box.
    void clickInBox(const QString& button) {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(5, [this, button] { clickInBox(button); });
            return;
        }
        boxText = box->text();
        // Button texts may carry the & of their shortcut, so "&Ja" has to match "Ja".
        for (QAbstractButton* b : box->buttons())
            if (b->text().remove(QLatin1Char('&')) == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString() << " in "
                      << box->text().toStdString();
        // Ends the box although no button matched, so that the test fails instead of hanging.
        box->reject();
    }
    // Read as binary, so that line ends are compared byte for byte. A file that cannot be opened
    // gives an empty string.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Set by typeIntoDialog before it accepts the dialog; empty until then.
    QString dialogTitle;
};

TEST_F(ProgramWindowGuiTest, TypeAMistakeSeeItMarkedFixItSaveAndRun) {
    choose("&Datei", cmdNewProgram);
    ZOK_WAIT_FOR(programWindow() != nullptr && programWindow()->isActiveWindow());
    QtProgramWindow& w = *programWindow();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Neues Programm – Programm"));
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w.edit());
    type(QStringLiteral("LD SM0.0\nXYZ MB0"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Neues Programm* – Programm"));

    // The unknown mnemonic is underlined on its three letters, and listed below.
    ZOK_WAIT_FOR(underlines().size() == 1);
    // Blocks count from 0 and the findings from 1: block 4 is "Zeile 5".
    const QTextBlock line5 = w.edit().document()->findBlockByNumber(4);
    ASSERT_EQ(line5.text(), QStringLiteral("XYZ MB0"));
    const QTextCursor marked = underlines()[0].cursor;
    EXPECT_EQ(marked.selectionStart(), line5.position());
    EXPECT_EQ(marked.selectionEnd(), line5.position() + 3);
    EXPECT_EQ(underlines()[0].format.underlineColor(), QColor(220, 0, 0));
    ASSERT_EQ(w.markList().count(), 1);
    EXPECT_TRUE(w.markList().item(0)->text().startsWith(QStringLiteral("Zeile 5: Fehler: ")))
        << w.markList().item(0)->text().toStdString();

    // A click on the finding puts the cursor there; the mnemonic is typed again.
    w.edit().moveCursor(QTextCursor::Start);
    QListWidget& list = w.markList();
    // The click goes to the viewport, as visualItemRect gives its coordinates there.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(0)).center());
    EXPECT_EQ(w.edit().textCursor().blockNumber(), 4);
    EXPECT_EQ(w.edit().textCursor().positionInBlock(), 0);
    // Takes away the three letters of XYZ and leaves " MB0", so that typing INCB makes the line
    // "INCB MB0".
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Delete);
    type(QStringLiteral("INCB"));
    ZOK_WAIT_FOR(underlines().empty() && w.markList().count() == 0);

    // Saved under a name asked for first; then it runs in the simulator.
    TempProgram folder("", "unused.awl");
    // The new file goes beside unused.awl, which is there only to provide the folder.
    const std::string path =
        (std::filesystem::path(folder.path()).parent_path() / "zaehler.awl").string();
    answerFileDialog(QString::fromStdString(path));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogTitle, QStringLiteral("Speichern unter"));
    ZOK_WAIT_FOR(window.logic().programPath() == path);
    EXPECT_EQ(readFile(path), w.edit().text());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("zaehler.awl – Programm"));
    EXPECT_EQ(window.logic().runFlag, 1);
    // The corrected line counts MB0 up, so a value above 0 shows that the saved program is being
    // scanned.
    ZOK_WAIT_FOR(sim.cpu().mField->getByte(0) > 0);

    // Typed characters are text here; function keys stay commands.
    w.activateWindow();
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w.edit());
    const int before = w.edit().document()->characterCount();
    key(Qt::Key_Space);
    EXPECT_EQ(w.edit().document()->characterCount(), before + 1);
    EXPECT_EQ(window.logic().runFlag, 1) << "Space is no single step here";
    key(Qt::Key_F10);
    EXPECT_EQ(window.logic().runFlag, 0) << "F10 stops the run";
}

TEST_F(ProgramWindowGuiTest, ClosingWithUnsavedChangesAsks) {
    loadFixture();
    choose("&Datei", cmdEditProgram);
    ZOK_WAIT_FOR(programWindow() != nullptr && programWindow()->isActiveWindow());
    // A QPointer turns null when the window is deleted, so the check after cancelling can tell a
    // window that stayed from one that is gone.
    QPointer<QtProgramWindow> w = programWindow();
    EXPECT_EQ(w->edit().text(), readFile(program_.path()));
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w->edit());
    // At the very end of the text, so that the saved file must be the old content plus one
    // newline.
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("\n"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("program.awl*")));

    answerQuestion(QStringLiteral("Abbrechen"));
    w->close();
    EXPECT_EQ(boxText, QStringLiteral("Änderungen an program.awl speichern?"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible()) << "cancelled: the window stays";

    // Quitting asks as well; "Ja" saves and lets the program end.
    const std::string old = readFile(program_.path());
    // Scheduled anew, since one call answers one box.
    answerQuestion(QStringLiteral("Ja"));
    window.close();
    EXPECT_EQ(boxText, QStringLiteral("Änderungen an program.awl speichern?"));
    EXPECT_EQ(readFile(program_.path()), old + "\n");
}

TEST_F(ProgramWindowGuiTest, FindReplaceAndUndo) {
    loadFixture();
    choose("&Datei", cmdEditProgram);
    ZOK_WAIT_FOR(programWindow() != nullptr && programWindow()->isActiveWindow());
    QtProgramWindow& w = *programWindow();
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w.edit());
    const std::string original = w.edit().text();
    key(Qt::Key_H, Qt::ControlModifier);
    // The search field is a line edit, unlike the editor, so this shows that the keyboard has
    // moved there. Tab then leads on to the replacement field.
    ZOK_WAIT_FOR(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
    type(QStringLiteral("E0."));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type(QStringLiteral("M9."));
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Alle ersetzen")) QTest::mouseClick(b, Qt::LeftButton);
    // E0.0 has become M9.0, and no "E0." is left.
    EXPECT_EQ(w.edit().text().find("E0."), std::string::npos);
    EXPECT_NE(w.edit().text().find("M9.0"), std::string::npos);
    // Ctrl+Z goes to the widget with the focus; in the search row it would not reach the editor's
    // undo history.
    w.edit().setFocus();
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.edit().text(), original) << "one step of undo";
    // Undoing back to the loaded state also clears the modified flag, so closing has nothing to
    // ask.
    EXPECT_FALSE(w.edit().document()->isModified());
}

TEST_F(ProgramWindowGuiTest, CompletionWhileTypingAndTheMarksText) {
    choose("&Datei", cmdNewProgram);
    ZOK_WAIT_FOR(programWindow() != nullptr && programWindow()->isActiveWindow());
    QtProgramWindow& w = *programWindow();
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w.edit());
    type(QStringLiteral("TO"));
    QWidget* list = w.edit().completer()->popup();
    ZOK_WAIT_FOR(list->isVisible());
    EXPECT_TRUE(w.edit().completer()->currentCompletion().startsWith(QStringLiteral("TO")));
    // Down to TONR, taken with Tab; then the operand is typed.
    auto* view = qobject_cast<QAbstractItemView*>(list);
    ASSERT_NE(view, nullptr);
    // Before an entry is selected the current index gives an empty text, so the first Down is
    // sent. The limit of 20 ends the loop if TONR is not in the list.
    for (int i = 0;
         i < 20 && !view->currentIndex().data().toString().startsWith(QStringLiteral("TONR")); ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Tab);
    EXPECT_FALSE(list->isVisible());
    type(QStringLiteral(" T37 10"));
    EXPECT_EQ(w.edit().textCursor().block().text(), QStringLiteral("TONR T37 10"));
    // Enter after a mnemonic typed in full ends the line, also while its entry is offered.
    type(QStringLiteral("\nLD"));
    ZOK_WAIT_FOR(list->isVisible());
    type(QStringLiteral("\n"));
    EXPECT_FALSE(list->isVisible());
    // TONR stands in block 3 and LD in block 4, so one Enter both closed the list and opened block
    // 5.
    EXPECT_EQ(w.edit().textCursor().blockNumber(), 5);
    EXPECT_EQ(w.edit().document()->findBlockByNumber(4).text(), QStringLiteral("LD"));

    // T37 takes no TONR: the mark on it, carrying its text. (The offscreen platform sends no
    // tool tip for a resting mouse; the text the tip shows is the mark's, tested in the logic.)
    ZOK_WAIT_FOR(underlines().size() == 1);
    // A copy, because the vector returned by underlines() is gone at the end of the statement.
    const QTextEdit::ExtraSelection mark = underlines()[0];
    EXPECT_EQ(mark.cursor.block().blockNumber(), 3);
    EXPECT_EQ(mark.cursor.selectedText(), QStringLiteral("T37"));
    EXPECT_TRUE(mark.format.toolTip().contains(QStringLiteral("TONR")))
        << mark.format.toolTip().toStdString();
    // Closing with unsaved text would ask, and no answer is scheduled for that.
    w.edit().document()->setModified(false);
}

TEST_F(ProgramWindowGuiTest, AFileChangedElsewhereWhileEditingIsAskedAbout) {
    loadFixture();
    choose("&Datei", cmdEditProgram);
    ZOK_WAIT_FOR(programWindow() != nullptr && programWindow()->isActiveWindow());
    QtProgramWindow& w = *programWindow();
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w.edit());
    // An unsaved change of its own, so that the new file content conflicts with the text in the
    // window.
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("\n"));
    const std::string mine = w.edit().text();
    answerQuestion(QStringLiteral("Nein"));
    // Emptied so that the wait below ends with the new question and not with an older text.
    boxText.clear();
    // The temporary stream closes at the end of the statement, so the content is written out
    // before the wait begins.
    std::ofstream(program_.path(), std::ios::binary) << program({"LD E0.5\n= A0.5"});
    ZOK_WAIT_FOR(!boxText.isEmpty());
    EXPECT_TRUE(boxText.contains(QStringLiteral("außerhalb"))) << boxText.toStdString();
    EXPECT_EQ(w.edit().text(), mine) << "the window keeps its changes";
    EXPECT_TRUE(w.windowTitle().contains(QLatin1Char('*')));
    w.edit().document()->setModified(false);
}

TEST_F(ProgramWindowGuiTest, TheNextStartOffersWhatACrashLeftBehind) {
    // A copy left by a program that is gone: a child that ended.
    const pid_t child = ::fork();
    // _exit leaves without running the exit handlers copied from the parent. Waiting for the child
    // then removes its process entry, so its number no longer names a process.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string folder = RecoveryStore::defaultFolder();
    std::filesystem::create_directories(folder);
    const std::string copy = program({"LD E0.4\n= A0.4"});
    // A left copy is two files named after the process number: .awl holds the text, .path the
    // program file it belongs to.
    std::ofstream(folder + "/" + std::to_string(child) + ".awl", std::ios::binary) << copy;
    std::ofstream(folder + "/" + std::to_string(child) + ".path", std::ios::binary)
        << program_.path();
    answerQuestion(QStringLiteral("Wiederherstellen"));
    window.offerRecovery();
    EXPECT_TRUE(boxText.contains(QString::fromStdString(program_.path()))) << boxText.toStdString();
    ASSERT_NE(programWindow(), nullptr);
    // The text comes from the copy and not from the file on disk, which is why the title shows it
    // as unsaved.
    EXPECT_EQ(programWindow()->edit().text(), copy);
    EXPECT_TRUE(programWindow()->windowTitle().startsWith(QStringLiteral("program.awl*")));
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + std::to_string(child) + ".awl"))
        << "taken over: this program keeps its own copy";
    // A new store on the same folder finds nothing more to offer.
    EXPECT_TRUE(RecoveryStore(folder).leftBehind().empty());
    programWindow()->edit().document()->setModified(false);
}

TEST_F(ProgramWindowGuiTest, SavingLoadsOnceAndTheViewsComeBack) {
    loadFixture();
    window.logic().command(cmdCPUView);
    // Loading a program deletes the open views, which turns this pointer null; the wait after the
    // save relies on that.
    QPointer<QtInfoWindow> before = viewWindow("CPU");
    ASSERT_TRUE(before);
    choose("&Datei", cmdEditProgram);
    ZOK_WAIT_FOR(programWindow() != nullptr && programWindow()->isActiveWindow());
    QtProgramWindow& w = *programWindow();
    ZOK_WAIT_FOR(QApplication::focusWidget() == &w.edit());
    key(Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral("\n"));
    key(Qt::Key_S, Qt::ControlModifier);
    ZOK_WAIT_FOR(!before);
    QPointer<QtInfoWindow> after = viewWindow("CPU");
    ASSERT_TRUE(after) << "the view came back with the saved program";
    // Loaded once: a second load, by the save or by the file watch after it, would close the
    // view once more.
    runFor(3 * ProgramWatch::quietMs);
    EXPECT_TRUE(after);
    // The same object as before the wait, not a view opened once more.
    EXPECT_EQ(viewWindow("CPU"), after.data());
    EXPECT_EQ(readFile(program_.path()), w.edit().text());
}

} // namespace
} // namespace zok::test
