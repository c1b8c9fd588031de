/*
 * Extends a plain text editor with a numbered margin, underlined findings, tool tips and a
 * completion list. Typing runs through keyPressEvent, which lets the base editor change the text
 * first and then calls complete() to filter the list by the word before the cursor; a chosen entry
 * comes back through insertCompletion. While the list is open its popup gets the keys, so
 * eventFilter and keyPressEvent must agree on who handles Enter. Marks are handed in by showMarks
 * and kept in marks_, which the tool tips search later. Cursor positions count UTF-16 units, while
 * the completion and hover lookups take byte columns, hence byteColumn.
 */
#include "app/qt/QtProgramEdit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

#include "app/qt/QtText.h"

namespace zok {

namespace {

// Holds no state of its own: width and painting are asked of the editor, which is also its parent
// and so outlives it.
class Gutter : public QWidget {
public:
    explicit Gutter(QtProgramEdit* edit) : QWidget(edit), edit_(edit) {}
    QSize sizeHint() const override { return {edit_->gutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { edit_->paintGutter(event); }

private:
    QtProgramEdit* edit_;
};

// Holds the bare label of a completion row. The display text also carries detail and
// documentation, which must be neither matched nor inserted.
constexpr int labelRole = Qt::UserRole + 1;

// A line's column in bytes of UTF-8, as the text tools count it.
std::size_t byteColumn(const QString& line, int units) {
    // Example: in "für" the column after two units is byte 3, because ü takes two bytes in UTF-8.
    return static_cast<std::size_t>(line.left(units).toUtf8().size());
}

// Punctuation belongs to the word, so an operand such as "E1.0" is completed and replaced as a
// whole.
bool isWordChar(QChar c) {
    return !c.isSpace();
}

} // namespace

QtProgramEdit::QtProgramEdit(QWidget* parent)
    : QPlainTextEdit(parent), gutter_(new Gutter(this)), completer_(new QCompleter(this)),
      completions_(new QStandardItemModel(this)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // Depends on the font set above: a tab stop is four blanks of the fixed-width font.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
    // A new line count can need another digit. The call sets all four margins, so the status
    // column has to be passed again or it would be lost.
    connect(this, &QPlainTextEdit::blockCountChanged, this,
            [this] { setViewportMargins(gutterWidth(), 0, statusColumn_, 0); });
    // A nonzero dy means the text was scrolled by that many pixels, and the margin moves along;
    // otherwise only the rows that changed in the text are repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, rect.y(), gutter_->width(), rect.height());
    });
    setViewportMargins(gutterWidth(), 0, 0, 0);
    // The resting mouse shows a mark's text or a hover; the tool tip timer needs its moves.
    viewport()->setMouseTracking(true);

    completer_->setWidget(this);
    completer_->setModel(completions_);
    // Matching and the activated signal both use this role, so insertCompletion receives the label
    // and not the longer text shown in the list.
    completer_->setCompletionRole(labelRole);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setCompletionMode(QCompleter::PopupCompletion);
    completer_->setMaxVisibleItems(12);
    connect(completer_, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& label) { insertCompletion(label); });
    // Before the completer's own filter: Enter after a word typed in full ends the line.
    completer_->popup()->installEventFilter(this);
}

// Handles only Enter on the popup; false passes a key on to the completer's own filter. If the
// current entry differs from the typed word, the completer inserts it. If they are equal, or no
// entry is current, the list closes and Enter goes to the editor as a line end.
bool QtProgramEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched != completer_->popup() || event->type() != QEvent::KeyPress)
        return QPlainTextEdit::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    const QModelIndex current = completer_->popup()->currentIndex();
    if (current.isValid() &&
        current.data(labelRole).toString().compare(wordBeforeCursor(), Qt::CaseInsensitive) != 0)
        return false; // the completer takes the entry
    // Hidden first, so that keyPressEvent finds no open list and handles Enter as in plain typing.
    completer_->popup()->hide();
    keyPressEvent(key);
    return true;
}

std::string QtProgramEdit::text() const {
    // The raw text: a plain text view would turn no-break spaces into blanks.
    QString raw = document()->toRawText();
    // The raw text separates blocks with U+2029 and breaks inside a block with U+2028; both become
    // line feeds.
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return toUtf8(raw);
}

void QtProgramEdit::setStatusColumn(int width) {
    statusColumn_ = std::max(0, width);
    setViewportMargins(gutterWidth(), 0, statusColumn_, 0);
}

// Counts the digits of the last line number, but at least three, so the text does not shift
// sideways below 1000 lines. Example: 1200 lines divide down to 120, 12 and 1, giving 4 digits; at
// 8 pixels a digit the width is 14 + 32 + 8 = 54.
int QtProgramEdit::gutterWidth() const {
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    digits = std::max(digits, 3);
    return breakpointStrip + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 8;
}

void QtProgramEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // The margin widget lies in the space kept free by setViewportMargins, so both must use
    // gutterWidth().
    gutter_->setGeometry(QRect(r.left(), r.top(), gutterWidth(), r.height()));
}

// Walks the blocks from the first visible one down to the lower edge of the area to repaint,
// adding up their heights. Blocks above that area are measured but not drawn. The cursor's line
// gets a black number, the others grey.
void QtProgramEdit::paintGutter(QPaintEvent* event) {
    QPainter painter(gutter_);
    painter.fillRect(event->rect(), QColor(236, 236, 236));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int lineHeight = fontMetrics().height();
    const int current = textCursor().blockNumber();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible() && top + height >= event->rect().top()) {
            painter.setPen(block.blockNumber() == current ? QColor(0, 0, 0)
                                                          : QColor(120, 120, 120));
            painter.drawText(breakpointStrip, top, gutter_->width() - breakpointStrip - 4,
                             lineHeight, Qt::AlignRight, QString::number(block.blockNumber() + 1));
        }
        top += height;
        block = block.next();
    }
}

// Keeps the whole vector, even marks whose line no longer exists and gets no underline, so that an
// index into marks() still fits the list built from the same marks.
void QtProgramEdit::showMarks(std::vector<EditorMark> marks) {
    marks_ = std::move(marks);
    QList<QTextEdit::ExtraSelection> selections;
    for (const EditorMark& m : marks_) {
        const QTextBlock block = document()->findBlockByNumber(m.line);
        if (!block.isValid()) continue;
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(block);
        // A block's length includes its separator, hence the 1 less. Both ends are clamped to the
        // line: with 10 characters, a mark at column 8 of length 5 covers 8 to 10.
        const int length = static_cast<int>(block.length()) - 1;
        const int from = std::min(static_cast<int>(m.column), length);
        const int to = std::min(static_cast<int>(m.column + m.length), length);
        s.cursor.setPosition(block.position() + from);
        s.cursor.setPosition(block.position() + to, QTextCursor::KeepAnchor);
        s.format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        s.format.setUnderlineColor(m.severity == edit::Severity::Error ? QColor(220, 0, 0)
                                                                       : QColor(230, 150, 0));
        s.format.setToolTip(fromUtf8(m.message));
        selections.push_back(s);
    }
    setExtraSelections(selections);
}

// A negative line counts as the first, and a line past the end does nothing. A column past the
// line's end is cut to that end.
void QtProgramEdit::goTo(int line, std::size_t column) {
    const QTextBlock block = document()->findBlockByNumber(std::max(0, line));
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.setPosition(block.position() +
                       std::min(static_cast<int>(column), static_cast<int>(block.length()) - 1));
    setTextCursor(cursor);
    centerCursor();
    setFocus();
}

bool QtProgramEdit::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QPlainTextEdit::viewportEvent(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const QTextCursor at = cursorForPosition(help->pos());
    const QTextBlock block = at.block();
    const int column = at.positionInBlock();
    // The character under the mouse, not the gap the cursor would go to.
    const QRect place = cursorRect(at);
    // The cursor snaps to the nearest gap. Over the right half of character 4 that is gap 5, which
    // lies right of the mouse, so one is taken off and character 4 is meant again.
    const int under = help->pos().x() < place.x() && column > 0 ? column - 1 : column;
    // A mark comes before the hover text where both exist for the same character.
    if (const EditorMark* mark =
            markAt(marks_, block.blockNumber(), static_cast<std::size_t>(under))) {
        QToolTip::showText(help->globalPos(),
                           fromUtf8(mark->message)
                               .toHtmlEscaped()
                               .replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                           viewport());
        return true;
    }
    const QString line = block.text();
    if (under < line.size() && isWordChar(line[under])) {
        const std::string bytes = toUtf8(line);
        if (std::optional<std::string> hover = hoverOnLine(bytes, byteColumn(line, under))) {
            QTextDocument doc;
            doc.setMarkdown(fromUtf8(*hover));
            QToolTip::showText(help->globalPos(), doc.toHtml(), viewport());
            return true;
        }
    }
    // Nothing to show here: a tip left from another place is taken away.
    QToolTip::hideText();
    event->ignore();
    return true;
}

// Goes back from the cursor to the last blank or the line start. Empty right after a blank; text
// behind the cursor does not count.
QString QtProgramEdit::wordBeforeCursor() const {
    const QTextCursor c = textCursor();
    const QString line = c.block().text().left(c.positionInBlock());
    int start = static_cast<int>(line.size());
    while (start > 0 && isWordChar(line[start - 1]))
        --start;
    return line.mid(start);
}

// Rebuilds the rows for the cursor's place in its line, then lets the completer filter them by the
// word before the cursor. Typing with no word closes the list, while an explicit call with no word
// offers all the rows.
void QtProgramEdit::complete(bool typed) {
    const QTextCursor c = textCursor();
    const QString line = c.block().text();
    const QString prefix = wordBeforeCursor();
    if (typed && prefix.isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    const std::string bytes = toUtf8(line);
    const auto items = completionOnLine(bytes, byteColumn(line, c.positionInBlock()));
    completions_->clear();
    for (const edit::CompletionItem& item : items) {
        QString shown = fromUtf8(item.label);
        if (!item.detail.empty()) shown += QStringLiteral("  ") + fromUtf8(item.detail);
        if (const std::string summary = oneLine(item.documentation); !summary.empty())
            shown += QStringLiteral(" — ") + fromUtf8(summary);
        auto* row = new QStandardItem(shown);
        row->setData(fromUtf8(item.label), labelRole);
        completions_->appendRow(row);
    }
    // Set after the rows are filled, since the counts and the current completion below refer to
    // this prefix.
    completer_->setCompletionPrefix(prefix);
    // While typing, a word that is already complete and alone needs no list.
    if (completer_->completionCount() == 0 ||
        (typed && completer_->completionCount() == 1 &&
         completer_->currentCompletion().compare(prefix, Qt::CaseInsensitive) == 0)) {
        completer_->popup()->hide();
        return;
    }
    completer_->popup()->setCurrentIndex(completer_->completionModel()->index(0, 0));
    // The popup is as wide as its longest row and scroll bar, but at least 360 pixels.
    QRect r = cursorRect();
    r.setWidth(std::max(360, completer_->popup()->sizeHintForColumn(0) +
                                 completer_->popup()->verticalScrollBar()->sizeHint().width()));
    // cursorRect counts from the viewport, the completer from the whole widget, so the left margin
    // is added.
    r.translate(gutterWidth(), 0);
    completer_->complete(r);
}

// Selects the typed part and replaces it, so the label's own spelling wins: "un" before the cursor
// is two units, and both give way to the label.
void QtProgramEdit::insertCompletion(const QString& label) {
    QTextCursor c = textCursor();
    const int typed = static_cast<int>(wordBeforeCursor().size());
    c.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, typed);
    c.insertText(label);
    setTextCursor(c);
}

void QtProgramEdit::keyPressEvent(QKeyEvent* event) {
    const bool popup = completer_->popup()->isVisible();
    if (popup) {
        switch (event->key()) {
        case Qt::Key_Enter:
        case Qt::Key_Return: {
            // A word typed in full goes on with its line end.
            const QModelIndex current = completer_->popup()->currentIndex();
            const QString label = current.data(labelRole).toString();
            if (label.compare(wordBeforeCursor(), Qt::CaseInsensitive) == 0) {
                completer_->popup()->hide();
                break;
            }
            // The completer offers a popup's key to this widget first and acts on it itself only
            // if it comes back ignored. The same holds for Tab and Escape below.
            event->ignore(); // the completer takes it
            return;
        }
        case Qt::Key_Tab:
        case Qt::Key_Escape:
        case Qt::Key_Backtab:
            event->ignore();
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::ControlModifier) {
        complete(false);
        return;
    }
    // The text must change before complete() runs, because that reads the word from the document.
    QPlainTextEdit::keyPressEvent(event);
    const QString typed = event->text();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return;
    // A printable character opens or refilters the list, and a blank closes it. Backspace only
    // refilters a list that was already open, so deleting text never opens one.
    if (!typed.isEmpty() && isWordChar(typed[0]) && typed[0].isPrint())
        complete(true);
    else if (popup && (typed.isEmpty() || !isWordChar(typed[0])) &&
             event->key() != Qt::Key_Backspace)
        completer_->popup()->hide();
    else if (popup && event->key() == Qt::Key_Backspace)
        complete(true);
}

} // namespace zok
