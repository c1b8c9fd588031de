#pragma once
#include <QAbstractScrollArea>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/qt/FrameGate.h"
#include "app/qt/MyKOPDraw.h"
#include "views/InfoWnd.h"

namespace zok {

// A view window: top-level, resizable, both scroll bars, repainted every 500 ms. The view
// logic decides every scroll step; the scroll bars only show and report.
class QtInfoWindow : public QAbstractScrollArea, public ViewHost {
public:
    QtInfoWindow(const QString& title, std::unique_ptr<InfoWnd> view, const QIcon& icon);
    QtInfoWindow(const QtInfoWindow&) = delete;
    QtInfoWindow& operator=(const QtInfoWindow&) = delete;
    ~QtInfoWindow() override;

    InfoWnd* view() const noexcept { return view_.get(); }
    // The view goes at once (its variable in the main window is cleared); the widget follows
    // when the event loop gets to it, as it may be in the middle of one of its own events.
    void destroyView();

    void setScrollRange(ScrollAxis axis, int max) override;
    void setScrollPosition(ScrollAxis axis, int position) override;
    void scrollPixels(ScrollAxis axis, int pixels) override;
    void invalidate() override;

    // What a right click in the view, the Menu key or Shift+F10 opens, at that screen point.
    void setContextMenu(std::function<void(const QPoint& global)> open) {
        contextMenu_ = std::move(open);
    }

    // Told when the user closes the window, while the view is still there.
    void setClosing(std::function<void(QtInfoWindow&)> closing) { closing_ = std::move(closing); }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void barAction(ScrollAxis axis, int action);
    QScrollBar* bar(ScrollAxis axis) const;

    std::unique_ptr<InfoWnd> view_;
    ViewFont font_;
    QTimer timer_;
    FrameGate repaint_;
    bool inAction_ = false;
    std::function<void(const QPoint&)> contextMenu_;
    std::function<void(QtInfoWindow&)> closing_;
    QSize client_; // the client size the view was last given
};

} // namespace zok
