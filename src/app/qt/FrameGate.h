#pragma once
#include <QElapsedTimer>
#include <QTimer>

class QWidget;

namespace zok {

// Repaints a widget at most once per frame of its screen. The scans ask for a repaint every
// millisecond; a screen shows about sixty pictures a second, so the rest would only burn time.
// A request still shows within one frame: at once when the last paint is a frame ago,
// otherwise when that frame is over.
class FrameGate {
public:
    explicit FrameGate(QWidget& widget);

    void request();
    // The frame length of the widget's screen in milliseconds, rounded up.
    int framePeriodMs() const;

private:
    QWidget& widget_;
    QTimer timer_;
    QElapsedTimer sinceUpdate_;
};

} // namespace zok
