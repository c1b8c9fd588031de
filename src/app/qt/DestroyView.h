#pragma once
#include <QTimer>
#include <QWidget>
#include <memory>

namespace zok {

// Ends a window that owns its view: the refresh first, so that no tick reaches a view that is
// gone; then the view, which clears the handle that points at it; then the window, once Qt is
// back in its loop (this may run inside one of the window's own events).
template <class View>
void destroyView(QWidget& window, QTimer& refresh, std::unique_ptr<View>& view) {
    refresh.stop();
    view.reset();
    window.hide();
    window.deleteLater();
}

} // namespace zok
