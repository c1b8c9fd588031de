#pragma once
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <map>
#include <tuple>

#include "app/Canvas.h"
#include "app/Picture.h"

class QPainter;

namespace zok {

QImage toImage(const Picture& picture);

// The sprite cells drawn smooth at the size they take on the screen and at its pixel ratio,
// each once: the same shapes, places and colours as the sheet, without its jagged doubling
// and without the background around the shapes.
class SpriteCache {
public:
    const QPixmap& cell(const Rect& source, int width, int height, qreal pixelRatio);

private:
    std::map<std::tuple<int, int, int, int, int, int, qreal>, QPixmap> cells_;
};

// The panel's canvas on a painter: texts in the painter's font, sprite cells from the cache.
// Given the region a paint event repaints, it leaves out what lies wholly outside, which the
// painter would clip away anyway.
class QtCanvas : public Canvas {
public:
    QtCanvas(QPainter& painter, SpriteCache& sprites, QRegion only = {});

    void text(int x, int y, std::string_view s, std::optional<Color> background,
              Color ink) override;
    void sprite(const Rect& source, const Rect& destination) override;

private:
    bool outside(const QRect& area) const;

    QPainter& painter_;
    SpriteCache& sprites_;
    QRegion only_;
    QFontMetrics metrics_;
};

} // namespace zok
