/*
 * Paints texts and sprites through a QPainter and renders a sprite cell once per size and pixel
 * ratio. QtCanvas skips what lies outside the region to repaint; for the rest, sprite() asks the
 * SpriteCache for a pixmap, and on a miss drawSpriteCell draws the shapes through a SmoothPen. The
 * canvas keeps references to the painter and the cache, so both must outlive it.
 */
#include "app/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include "app/SpriteSheet.h"
#include "app/qt/QtText.h"

namespace zok {

namespace {

QColor qcolor(Color c) {
    return QColor(c.r, c.g, c.b);
}

// disc() and line() share one painter, so each sets the state it depends on: disc() turns the
// outline off and line() brings its own pen.
class SmoothPen : public SpritePen {
public:
    explicit SmoothPen(QPainter& painter) : p_(painter) {}
    void fill(const Rect& r, Color c) override {
        p_.fillRect(QRectF(r.x, r.y, r.width, r.height), qcolor(c));
    }
    void disc(double cx, double cy, double radius, Color c) override {
        p_.setPen(Qt::NoPen);
        p_.setBrush(qcolor(c));
        p_.drawEllipse(QPointF(cx, cy), radius, radius);
    }
    void line(double x1, double y1, double x2, double y2, double width, Color c) override {
        p_.setPen(QPen(qcolor(c), width, Qt::SolidLine, Qt::RoundCap));
        p_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void triangle(double x1, double y1, double x2, double y2, double x3, double y3,
                  Color c) override {
        QPainterPath path;
        path.moveTo(x1, y1);
        path.lineTo(x2, y2);
        path.lineTo(x3, y3);
        path.closeSubpath();
        p_.fillPath(path, qcolor(c));
    }

private:
    QPainter& p_;
};

} // namespace

QImage toImage(const Picture& picture) {
    // A pixel takes four bytes and rows follow without gaps, hence the stride of width * 4.
    QImage image(reinterpret_cast<const uchar*>(picture.pixels.data()), picture.width,
                 picture.height, picture.width * 4, QImage::Format_RGB32);
    return image.copy(); // the picture's pixels are only borrowed above
}

const QPixmap& SpriteCache::cell(const Rect& source, int width, int height, qreal pixelRatio) {
    auto key =
        std::tuple(source.x, source.y, source.width, source.height, width, height, pixelRatio);
    auto found = cells_.find(key);
    if (found != cells_.end()) return found->second;

    // Sized in device pixels, rounded up: 15 wide at ratio 1.5 gives 23.
    QPixmap pixmap(QSize(qCeil(width * pixelRatio), qCeil(height * pixelRatio)));
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Points are moved first, then scaled: for a 20 by 20 cell at (40, 0) drawn 30 by 30, sheet
    // point (50, 10) becomes (10, 10), then (15, 15).
    painter.scale(static_cast<qreal>(width) / source.width,
                  static_cast<qreal>(height) / source.height);
    painter.translate(-source.x, -source.y);
    painter.setClipRect(QRectF(source.x, source.y, source.width, source.height));
    SmoothPen pen(painter);
    drawSpriteCell(source, pen);
    painter.end();
    // A map's entries stay where they are when others are added, so the returned reference stays
    // valid as the cache grows.
    return cells_.emplace(key, std::move(pixmap)).first->second;
}

// The metrics are taken from the painter's font here, so the font must be set before the canvas is
// made.
QtCanvas::QtCanvas(QPainter& painter, SpriteCache& sprites, QRegion only)
    : painter_(painter), sprites_(sprites), only_(std::move(only)), metrics_(painter.font()) {}

// An empty region stands for no limit, so nothing is outside it.
bool QtCanvas::outside(const QRect& area) const {
    // A pixel of margin for smoothing that reaches into the next device pixel.
    return !only_.isEmpty() && !only_.intersects(area.adjusted(-1, -1, 1, 1));
}

void QtCanvas::text(int x, int y, std::string_view s, std::optional<Color> background, Color ink) {
    // The text's width is known only after shaping it, which is the costly part: the whole
    // line decides, as glyphs may also reach a little to the left of x.
    constexpr int anyWidth = 1 << 20;
    if (outside(QRect(-anyWidth / 2, y - 2, anyWidth, metrics_.height() + 4))) return;
    QString t = fromUtf8(s);
    if (background)
        painter_.fillRect(QRect(x, y, metrics_.horizontalAdvance(t), metrics_.height()),
                          qcolor(*background));
    painter_.setPen(qcolor(ink));
    // y is the top of the line, while the painter wants the baseline.
    painter_.drawText(x, y + metrics_.ascent(), t);
}

void QtCanvas::sprite(const Rect& source, const Rect& destination) {
    if (outside(QRect(destination.x, destination.y, destination.width, destination.height))) return;
    qreal ratio = painter_.device()->devicePixelRatioF();
    painter_.drawPixmap(QPoint(destination.x, destination.y),
                        sprites_.cell(source, destination.width, destination.height, ratio));
}

} // namespace zok
