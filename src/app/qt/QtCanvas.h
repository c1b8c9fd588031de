#pragma once
#include <QImage>

#include "app/Canvas.h"
#include "app/Picture.h"

class QPainter;

namespace zok {

QImage toImage(const Picture& picture);

// The panel's canvas on a painter: texts in the painter's font, sprite cells scaled by
// repeating pixels.
class QtCanvas : public Canvas {
public:
    QtCanvas(QPainter& painter, const QImage& sheet) : painter_(painter), sheet_(sheet) {}

    void text(int x, int y, std::string_view s, std::optional<Color> background) override;
    void sprite(const Rect& source, const Rect& destination) override;

private:
    QPainter& painter_;
    const QImage& sheet_;
};

} // namespace zok
