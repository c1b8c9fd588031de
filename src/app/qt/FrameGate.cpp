/*
 * Gathers repaint requests and hands them to the widget when a single-shot timer fires. Requests
 * made while the timer runs join pending_ or set whole_ and do not move the deadline; the timeout
 * passes them on and empties both.
 */
#include "app/qt/FrameGate.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace zok {

FrameGate::FrameGate(QWidget& widget) : widget_(widget) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &widget_, [this] {
        sinceUpdate_.restart();
        if (whole_)
            widget_.update();
        else
            widget_.update(pending_);
        whole_ = false;
        pending_ = QRegion();
    });
}

int FrameGate::framePeriodMs() const {
    QScreen* screen = widget_.screen();
    double hz = screen != nullptr ? screen->refreshRate() : 60.0;
    // Some platforms report 0 or odd rates; stay within what screens really do.
    hz = std::clamp(hz, 24.0, 240.0);
    return static_cast<int>(std::ceil(1000.0 / hz));
}

void FrameGate::request() {
    whole_ = true;
    schedule();
}

void FrameGate::request(const QRect& area) {
    if (!whole_) pending_ += area;
    schedule();
}

void FrameGate::schedule() {
    if (timer_.isActive()) return;
    int period = framePeriodMs();
    // At 60 Hz a frame is 17 ms: 5 ms after the last update the timer waits 12, after 40 ms or on
    // the first request 0.
    qint64 elapsed = sinceUpdate_.isValid() ? sinceUpdate_.elapsed() : period;
    timer_.start(static_cast<int>(std::max<qint64>(0, period - elapsed)));
}

} // namespace zok
