#pragma once
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace zok {

// Colours each line of the program window as the scanner reads it (the pieces come from
// awlLineColors); a line is coloured again only when it changes.
class QtAwlHighlighter : public QSyntaxHighlighter {
public:
    explicit QtAwlHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;

private:
    QTextCharFormat formats_[6];
};

} // namespace zok
