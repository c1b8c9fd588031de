#pragma once
#include <QElapsedTimer>
#include <QRegion>
#include <QTimer>

class QWidget;

namespace zok {

// Repaints a widget at most once per frame of its screen. The scans ask for a repaint every
// millisecond; a screen shows about sixty pictures a second, so the rest would only burn time.
// A request still shows within one frame: at once when the last paint is a frame ago,
// otherwise when that frame is over. The parts asked for in between are repainted together.
class FrameGate {
public:
    explicit FrameGate(QWidget& widget);

    // The whole widget.
    void request();
    // A part of it, in the widget's coordinates.
    void request(const QRect& area);
    // The frame length of the widget's screen in milliseconds, rounded up.
    int framePeriodMs() const;

private:
    void schedule();

    QWidget& widget_;
    QTimer timer_;
    QElapsedTimer sinceUpdate_;
    QRegion pending_;
    bool whole_ = false;
};

} // namespace zok
