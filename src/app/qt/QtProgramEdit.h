#pragma once
#include <QPlainTextEdit>
#include <functional>
#include <vector>

#include "app/ProgramEditor.h"

class QCompleter;
class QStandardItemModel;

namespace zok {

// The text of the program window: a plain text editor with the line numbers in its margin,
// the marks of the last check as wavy underlines with their text on hover, the hover of
// mnemonics and operands, and the completer. Left of the numbers a strip stays free for
// breakpoints; its undo, redo, clipboard and find are the editor's own.
class QtProgramEdit : public QPlainTextEdit {
public:
    explicit QtProgramEdit(QWidget* parent);

    // The window's text as UTF-8 with line feeds, exactly as typed (no blank replaced).
    std::string text() const;
    void showMarks(std::vector<EditorMark> marks);
    const std::vector<EditorMark>& marks() const noexcept { return marks_; }
    // Puts the cursor on the line (from 0) and column and shows it.
    void goTo(int line, std::size_t column);
    // Completion at the cursor; `typed` when it opens by itself while typing.
    void complete(bool typed);
    QCompleter* completer() const noexcept { return completer_; }

    // The strip for breakpoints, left of the line numbers.
    static constexpr int breakpointStrip = 14;
    // Room right of the text for a column beside each line (the instructions' status while
    // the program runs); 0 while nothing is shown there.
    void setStatusColumn(int width);
    int statusColumn() const noexcept { return statusColumn_; }
    int gutterWidth() const;
    void paintGutter(QPaintEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void insertCompletion(const QString& label);
    // The line's text up to the cursor, for the questions of completion.
    QString wordBeforeCursor() const;

    QWidget* gutter_;
    QCompleter* completer_;
    QStandardItemModel* completions_;
    std::vector<EditorMark> marks_;
    int statusColumn_ = 0;
};

} // namespace zok
