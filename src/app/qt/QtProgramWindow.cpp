/*
 * Joins the text editor, the list of findings and the find bar in one window, and is the dialog
 * side of logic_, which decides about files and recovery copies. Typing runs through edited(),
 * which restarts the timer quiet_; after a pause checkNow hands the text to checker_, and its
 * result comes back through takeMarks into the list and the editor. generation_ ties a result to
 * the text it was made from. The document's modified flag is passed on to logic_ by a signal, so
 * methods that load or save set the flag on the document.
 */
#include "app/qt/QtProgramWindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "app/qt/QtAwlHighlighter.h"
#include "app/qt/QtProgramEdit.h"
#include "app/qt/QtText.h"

namespace zok {

// Members are initialised in the order of their declaration, so findBar_ must be declared before
// the fields and the row that take it as parent.
QtProgramWindow::QtProgramWindow(std::function<void(const std::string&)> load,
                                 RecoveryStore* recovery, const QIcon& icon)
    : QWidget(nullptr, Qt::Window), logic_(*this, std::move(load), recovery),
      edit_(new QtProgramEdit(this)), highlighter_(new QtAwlHighlighter(edit_->document())),
      list_(new QListWidget(this)), findBar_(new QWidget(this)), find_(new QLineEdit(findBar_)),
      replace_(new QLineEdit(findBar_)), replaceRow_(new QWidget(findBar_)), checker_([this] {
          // Queued, so that takeMarks runs from the event loop in the window's own thread,
          // whichever thread the checker calls from.
          QMetaObject::invokeMethod(
              this, [this] { takeMarks(); }, Qt::QueuedConnection);
      }) {
    setWindowIcon(icon);
    // An accepted close deletes the window, so whoever keeps a pointer to it needs one that
    // notices, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    clock_.start();

    // The find bar above the text, hidden until Ctrl+F or Ctrl+H.
    auto* findRow = new QHBoxLayout;
    findRow->setContentsMargins(0, 0, 0, 0);
    findRow->addWidget(new QLabel(QStringLiteral("Suchen:"), findBar_));
    findRow->addWidget(find_, 1);
    auto* next = new QPushButton(QStringLiteral("Weiter"), findBar_);
    auto* previous = new QPushButton(QStringLiteral("Zurück"), findBar_);
    findRow->addWidget(next);
    findRow->addWidget(previous);
    auto* replaceLayout = new QHBoxLayout(replaceRow_);
    replaceLayout->setContentsMargins(0, 0, 0, 0);
    replaceLayout->addWidget(new QLabel(QStringLiteral("Ersetzen durch:"), replaceRow_));
    replaceLayout->addWidget(replace_, 1);
    auto* one = new QPushButton(QStringLiteral("Ersetzen"), replaceRow_);
    auto* all = new QPushButton(QStringLiteral("Alle ersetzen"), replaceRow_);
    replaceLayout->addWidget(one);
    replaceLayout->addWidget(all);
    auto* barLayout = new QVBoxLayout(findBar_);
    barLayout->setContentsMargins(4, 4, 4, 0);
    barLayout->addLayout(findRow);
    barLayout->addWidget(replaceRow_);
    findBar_->hide();
    for (QPushButton* b : {next, previous, one, all})
        b->setAutoDefault(false);
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(one, &QPushButton::clicked, this, [this] { replaceOne(); });
    connect(all, &QPushButton::clicked, this, [this] { replaceAll(); });
    connect(find_, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    connect(replace_, &QLineEdit::returnPressed, this, [this] { replaceOne(); });

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(edit_);
    splitter->addWidget(list_);
    splitter->setStretchFactor(0, 5);
    splitter->setStretchFactor(1, 1);
    list_->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(findBar_);
    layout->addWidget(splitter, 1);
    resize(720, 640);

    // A click on a finding goes to its place.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // Row and mark share one index, because takeMarks fills the list in the order of the marks
        // it gives the editor.
        const int row = list_->row(item);
        if (row >= 0 && static_cast<std::size_t>(row) < edit_->marks().size()) {
            const EditorMark& m = edit_->marks()[static_cast<std::size_t>(row)];
            edit_->goTo(m.line, m.column);
        }
    });

    const auto key = [this](const QKeySequence& sequence, auto action) {
        auto* s = new QShortcut(sequence, this);
        // These keys work wherever the focus is in this window, also in the find fields.
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { saveAs(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { showFind(false); });
    key(QKeySequence(Qt::CTRL | Qt::Key_H), [this] { showFind(true); });
    key(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { goToLine(); });
    key(QKeySequence(Qt::Key_Escape), [this] {
        findBar_->hide();
        edit_->setFocus();
    });

    // Single shot, and started again by each edit: it fires once, quietMs after the last change.
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    connect(&quiet_, &QTimer::timeout, this, [this] { checkNow(); });
    connect(edit_->document(), &QTextDocument::contentsChanged, this, [this] { edited(); });
    // Also comes with false when undo leads back to the saved state, so the title and the logic
    // follow that too.
    connect(edit_->document(), &QTextDocument::modificationChanged, this, [this](bool on) {
        logic_.setModified(on, clock_.elapsed());
        updateTitle();
    });
    recoveryTimer_.setInterval(1000);
    // The text is passed as a function, so it is read out of the document only if the logic calls
    // for it.
    connect(&recoveryTimer_, &QTimer::timeout, this,
            [this] { logic_.tick(clock_.elapsed(), [this] { return edit_->text(); }); });
    recoveryTimer_.start();
}

QtProgramWindow::~QtProgramWindow() = default;

// Replaces the whole text and its undo history. loading_ keeps edited() from taking this for
// typing. The logic is told the flag directly as well, since the document's signal comes only when
// the flag changes.
void QtProgramWindow::showText(const std::string& text, bool modified) {
    loading_ = true;
    edit_->setPlainText(fromUtf8(text));
    loading_ = false;
    edit_->document()->setModified(modified);
    logic_.setModified(modified, clock_.elapsed());
    edit_->moveCursor(QTextCursor::Start);
    updateTitle();
    checkNow();
}

// On false the editor keeps the text it had.
bool QtProgramWindow::openFile(const std::string& path) {
    if (!logic_.open(path)) return false;
    showText(logic_.text(), false);
    return true;
}

void QtProgramWindow::openNew() {
    logic_.openNew();
    // Lines count from 0, so this is the fourth line of the new text.
    showText(logic_.text(), false);
    // Ready to type into the empty network.
    edit_->goTo(3, 0);
}

void QtProgramWindow::openRecovered(const std::string& fileBytes, const std::string& original) {
    logic_.openRecovered(fileBytes, original);
    // Must come before the tick below, which reads the text from the editor and relies on the
    // modified state set here.
    showText(logic_.text(), true);
    // This program's own copy at once: the one left behind can go.
    logic_.tick(clock_.elapsed(), [this] { return edit_->text(); });
}

void QtProgramWindow::updateTitle() {
    setWindowTitle(fromUtf8(logic_.title()));
}

void QtProgramWindow::edited() {
    if (loading_) return;
    logic_.edited();
    // Makes the result of a check still under way out of date at once, not only when the next
    // check starts.
    ++generation_;
    quiet_.start(); // again: the check waits for a pause in the typing
}

// Checks without waiting for the pause; stopping the timer saves a second check of the same text.
// Example: a check runs as generation 7, a key makes it 8, and the check after the pause goes out
// as 9. If result 7 arrives after the key, takeMarks drops it.
void QtProgramWindow::checkNow() {
    quiet_.stop();
    ++generation_;
    checker_.check(logic_.checkBytes(edit_->text()), logic_.encoding(), generation_);
}

void QtProgramWindow::takeMarks() {
    std::optional<ProgramChecker::Result> result = checker_.take();
    // Marks of a text typed over meanwhile would stand in the wrong places; the next check
    // comes after the next pause.
    if (!result || result->generation != generation_) return;
    // Reached only with current marks; until then the old ones stay in both views.
    list_->clear();
    for (const EditorMark& m : result->marks) {
        auto* item = new QListWidgetItem(fromUtf8(markListText(m)), list_);
        item->setForeground(m.severity == edit::Severity::Error ? QColor(200, 0, 0)
                                                                : QColor(150, 95, 0));
        item->setToolTip(fromUtf8(m.message));
    }
    // Last, because the loop above still reads the marks that are moved away here.
    edit_->showMarks(std::move(result->marks));
}

// On false the document stays modified. Otherwise clearing the flag tells the logic through
// modificationChanged.
bool QtProgramWindow::save() {
    if (!logic_.save(edit_->text())) return false;
    edit_->document()->setModified(false);
    updateTitle();
    return true;
}

bool QtProgramWindow::saveAs() {
    if (!logic_.saveAs(edit_->text())) return false;
    edit_->document()->setModified(false);
    // Needed besides the signal: an unmodified text saved under a new name changes no flag, but
    // its title may change.
    updateTitle();
    return true;
}

// The logic gets the text as a function and decides. If it agrees, the document's flag is cleared,
// so document and logic both count as unmodified.
bool QtProgramWindow::mayClose() {
    if (!logic_.mayClose([this] { return edit_->text(); })) return false;
    edit_->document()->setModified(false);
    return true;
}

void QtProgramWindow::closeEvent(QCloseEvent* event) {
    if (mayClose())
        event->accept();
    else
        event->ignore();
}

// The logic returns the new text if the window is to take it over; with none, the window stays as
// it is.
void QtProgramWindow::fileChangedOnDisk() {
    std::optional<std::string> text = logic_.fileChanged();
    if (!text) return;
    // As one edit, so that undo brings the window's text back.
    QTextCursor all(edit_->document());
    all.select(QTextCursor::Document);
    all.insertText(fromUtf8(*text));
    // After the insertion, which sets the flag itself. It also started the timer through edited(),
    // and checkNow below stops that again.
    edit_->document()->setModified(false);
    updateTitle();
    checkNow();
}

// The dialog counts lines from 1 and goTo from 0: entering 12 leads to goTo(11, 0). The range ends
// at the last line, and Cancel leaves the cursor alone.
void QtProgramWindow::goToLine() {
    bool ok = false;
    const int line =
        QInputDialog::getInt(this, QStringLiteral("Gehe zu Zeile"), QStringLiteral("Zeile:"),
                             edit_->textCursor().blockNumber() + 1, 1, edit_->blockCount(), 1, &ok);
    if (ok) edit_->goTo(line - 1, 0);
}

void QtProgramWindow::showFind(bool replace) {
    findBar_->show();
    replaceRow_->setVisible(replace);
    // A selection within one line becomes the search text. One across lines contains a paragraph
    // separator and is passed over, so the last search text stays.
    if (const QString selected = edit_->textCursor().selectedText();
        !selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        find_->setText(selected);
    find_->setFocus();
    find_->selectAll();
}

void QtProgramWindow::findNext(bool backwards) {
    const QString wanted = find_->text();
    if (wanted.isEmpty()) return;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (!edit_->find(wanted, flags)) {
        // Round the end, as editors do.
        QTextCursor from = edit_->textCursor();
        from.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        edit_->setTextCursor(from);
        edit_->find(wanted, flags);
    }
}

// Replaces only if the selection is a match, compared without case as find does. The first press
// therefore usually just finds, and the next one replaces and moves on.
void QtProgramWindow::replaceOne() {
    QTextCursor c = edit_->textCursor();
    if (c.hasSelection() && c.selectedText().compare(find_->text(), Qt::CaseInsensitive) == 0)
        c.insertText(replace_->text());
    findNext(false);
}

void QtProgramWindow::replaceAll() {
    const QString wanted = find_->text();
    if (wanted.isEmpty()) return;
    QTextCursor edit(edit_->document());
    edit.beginEditBlock(); // one step of undo
    QTextCursor at(edit_->document());
    for (;;) {
        // Goes on behind the last replacement, so inserted text is not searched again: replacing
        // "M1" by "M10" ends, although the new text contains the old.
        at = edit_->document()->find(wanted, at);
        if (at.isNull()) break;
        at.insertText(replace_->text());
    }
    edit.endEditBlock();
}

// No value when the user cancels. A name typed without a suffix gets one: "pumpe" becomes
// "pumpe.awl".
std::optional<std::string> QtProgramWindow::askSaveName(const std::string& suggested) {
    QFileDialog dialog(this, QStringLiteral("Speichern unter"), fromLocalPath(suggested),
                       QStringLiteral("Awlfile (*.awl)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("awl"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return toLocalPath(dialog.selectedFiles().front());
}

EditorShell::Answer QtProgramWindow::askYesNoCancel(const std::string& question) {
    switch (QMessageBox::question(this, QStringLiteral("ZOK-Simulator"), fromUtf8(question),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Covers Cancel as well as closing the box with Escape, so a dismissed question never counts
    // as Yes or No.
    default:
        return Answer::Cancel;
    }
}

// No is the preselected button, and Escape gives No too: only a deliberate Yes returns true.
bool QtProgramWindow::askYesNo(const std::string& question) {
    return QMessageBox::question(this, QStringLiteral("ZOK-Simulator"), fromUtf8(question),
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

// Modal: the caller goes on only after the user has closed the box.
void QtProgramWindow::showError(const std::string& text) {
    QMessageBox::critical(this, QStringLiteral("Fehler"), fromUtf8(text));
}

} // namespace zok
