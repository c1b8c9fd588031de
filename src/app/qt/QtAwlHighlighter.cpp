/*
 * Colours a line by running awlLineColors on its UTF-8 bytes and setting a format for each span it
 * returns. The constructor fills one format per AwlColor, and the enum's value is the index into
 * formats_, so a new colour needs a slot and a format here.
 */
#include "app/qt/QtAwlHighlighter.h"

#include "app/AwlColors.h"

namespace zok {

QtAwlHighlighter::QtAwlHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    auto& keyword = formats_[static_cast<int>(AwlColor::Keyword)];
    keyword.setForeground(QColor(0, 0, 128));
    keyword.setFontWeight(QFont::Bold);
    auto& mnemonic = formats_[static_cast<int>(AwlColor::Mnemonic)];
    mnemonic.setForeground(QColor(0, 0, 220));
    mnemonic.setFontWeight(QFont::Bold);
    formats_[static_cast<int>(AwlColor::Operand)].setForeground(QColor(128, 0, 128));
    formats_[static_cast<int>(AwlColor::Constant)].setForeground(QColor(170, 85, 0));
    auto& comment = formats_[static_cast<int>(AwlColor::Comment)];
    comment.setForeground(QColor(0, 128, 0));
    comment.setFontItalic(true);
    auto& bad = formats_[static_cast<int>(AwlColor::Bad)];
    bad.setForeground(QColor(200, 0, 0));
    bad.setBackground(QColor(255, 220, 220));
}

void QtAwlHighlighter::highlightBlock(const QString& text) {
    // The scanner counts bytes; the block counts UTF-16 units.
    const QByteArray bytes = text.toUtf8();
    // Each non-ASCII character takes more bytes in UTF-8 than units in UTF-16, so equal sizes mean
    // plain ASCII, where offsets match without converting.
    const bool ascii = bytes.size() == text.size();
    const auto unitOf = [&](std::size_t byte) {
        if (ascii) return static_cast<int>(byte);
        return static_cast<int>(
            QString::fromUtf8(bytes.constData(), static_cast<qsizetype>(byte)).size());
    };
    for (const ColorSpan& span : awlLineColors(
             std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        // Start and end are converted, not the length: in "üAB" a span at byte 2 of length 2
        // becomes units 1 to 3.
        const int from = unitOf(span.start);
        setFormat(from, unitOf(span.start + span.length) - from,
                  formats_[static_cast<int>(span.color)]);
    }
}

} // namespace zok
