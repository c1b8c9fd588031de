#include "app/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QPainter>

namespace zok {

QImage toImage(const Picture& picture) {
    QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                 picture.height, picture.width * 4, QImage::Format_RGB32);
    return image.copy(); // the picture's pixels are only borrowed above
}

void QtCanvas::text(int x, int y, std::string_view s, std::optional<Color> background) {
    QString t = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    QFontMetrics metrics(painter_.font());
    if (background)
        painter_.fillRect(QRect(x, y, metrics.horizontalAdvance(t), metrics.height()),
                          QColor(background->r, background->g, background->b));
    painter_.setPen(Qt::black);
    painter_.drawText(x, y + metrics.ascent(), t);
}

void QtCanvas::sprite(const Rect& source, const Rect& destination) {
    painter_.drawImage(QRect(destination.x, destination.y, destination.width, destination.height),
                       sheet_, QRect(source.x, source.y, source.width, source.height));
}

} // namespace zok
