#include "app/qt/MyKOPDraw.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QStringDecoder>
#include <cstring>

namespace zok {

namespace {

constexpr int cellHeight = 15;

// Largest pixel size whose line still fits the cell height.
QFont fitted(QFont font) {
    for (int px = cellHeight; px > 6; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).height() <= cellHeight) break;
    }
    return font;
}

// Program texts are usually ASCII; titles and names from older files may be Latin-1.
QString decode(const char* s) {
    std::size_t n = std::strlen(s);
    bool ascii = true;
    for (std::size_t i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(s[i]) < 0x80;
    if (ascii) return QString::fromLatin1(s, static_cast<qsizetype>(n));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(QByteArrayView(s, static_cast<qsizetype>(n)));
    return utf8.hasError() ? QString::fromLatin1(s, static_cast<qsizetype>(n)) : text;
}

} // namespace

ViewFont createFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(font).fixedPitch()) {
        font = QFont();
        font.setStyleHint(QFont::TypeWriter);
        font.setFamily(QString());
        if (!QFontInfo(font).fixedPitch())
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    ViewFont v;
    v.font = fitted(font);
    QFontMetrics metrics(v.font);
    v.charWidth = metrics.horizontalAdvance(QLatin1Char('F'));
    v.lineHeight = metrics.height();
    v.ascent = metrics.ascent();
    return v;
}

void MyKOPDraw::line(int x1, int y1, int x2, int y2) {
    if (coloured_ && (!holdsLinePen_ || penChanged_)) {
        painter_.setPen(linePen_);
        holdsLinePen_ = true;
        penChanged_ = false;
    }
    painter_.drawLine(originX_ + x1, originY_ + y1, originX_ + x2, originY_ + y2);
}

void MyKOPDraw::text(int x, int y, const char* s) {
    if (holdsLinePen_) {
        painter_.setPen(Qt::black);
        holdsLinePen_ = false;
    }
    painter_.drawText(originX_ + x, originY_ + y + ascent_, decode(s));
}

// The painter draws texts with its pen too, and they keep their black: the line pen is set
// only when a line follows. Until a pen is asked for, the painter's black serves both.
void MyKOPDraw::setPen(const Pen& pen) {
    coloured_ = true;
    linePen_ = QPen(QColor(pen.red, pen.green, pen.blue), pen.width);
    penChanged_ = true;
}

bool MyKOPDraw::visibleRect(VisibleRect& r) {
    r = {visible_.x() - originX_, visible_.y() - originY_, visible_.width(), visible_.height()};
    return true;
}

} // namespace zok
