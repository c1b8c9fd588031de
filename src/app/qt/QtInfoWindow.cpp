#include "app/qt/QtInfoWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <optional>

#include "app/SpriteSheet.h"
#include "app/qt/DestroyView.h"

namespace zok {

namespace {

std::optional<ViewKey> viewKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        return ViewKey::PageUp;
    case Qt::Key_PageDown:
        return ViewKey::PageDown;
    case Qt::Key_End:
        return ViewKey::End;
    case Qt::Key_Home:
        return ViewKey::Home;
    case Qt::Key_Up:
        return ViewKey::Up;
    case Qt::Key_Down:
        return ViewKey::Down;
    case Qt::Key_Left:
        return ViewKey::Left;
    case Qt::Key_Right:
        return ViewKey::Right;
    default:
        return std::nullopt;
    }
}

std::optional<ScrollRequest> request(int action) {
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return ScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
        return ScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub:
        return ScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
        return ScrollRequest::PageDown;
    case QAbstractSlider::SliderToMinimum:
        return ScrollRequest::Top;
    case QAbstractSlider::SliderToMaximum:
        return ScrollRequest::Bottom;
    case QAbstractSlider::SliderMove:
        return ScrollRequest::ThumbTrack;
    default:
        return std::nullopt;
    }
}

constexpr int wheelLinePixels = 15;
constexpr int defaultWidth = 640;
constexpr int defaultHeight = 480;

} // namespace

QtInfoWindow::QtInfoWindow(const QString& title, std::unique_ptr<InfoWnd> view, const QIcon& icon)
    : view_(std::move(view)), font_(createFont()), repaint_(*viewport()) {
    setWindowTitle(title);
    setWindowIcon(icon);
    setAttribute(Qt::WA_QuitOnClose, false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(windowColor.r, windowColor.g, windowColor.b));
    viewport()->setPalette(pal);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(true);
    viewport()->setFont(font_.font);

    view_->create(*this, font_.charWidth, font_.lineHeight);
    // The wheel moves the bars by their single step times the desktop's wheel lines (three
    // unless set otherwise): three lines of 15 pixels a notch, finer wheels in proportion. Line
    // steps of the bars themselves are the view's own.
    horizontalScrollBar()->setSingleStep(wheelLinePixels);
    verticalScrollBar()->setSingleStep(wheelLinePixels);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { barAction(ScrollAxis::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { barAction(ScrollAxis::Vertical, action); });
    timer_.setInterval(InfoWnd::repaintPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (view_) view_->timer();
    });
    timer_.start();
    resize(defaultWidth, defaultHeight);
}

QtInfoWindow::~QtInfoWindow() = default;

void QtInfoWindow::destroyView() {
    zok::destroyView(*this, timer_, view_);
}

QScrollBar* QtInfoWindow::bar(ScrollAxis axis) const {
    return axis == ScrollAxis::Vertical ? verticalScrollBar() : horizontalScrollBar();
}

void QtInfoWindow::setScrollRange(ScrollAxis axis, int max) {
    QScrollBar* b = bar(axis);
    QSize client = viewport()->size();
    b->setPageStep(axis == ScrollAxis::Vertical ? client.height() : client.width());
    b->setRange(0, max);
    // A bar that comes or goes changes the client size now, as the view expects, and not
    // later, when it would take back a scroll position set meanwhile.
    QEvent layout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &layout);
}

void QtInfoWindow::setScrollPosition(ScrollAxis axis, int position) {
    // Inside an action of the bar this takes the place of the bar's own idea of the step.
    if (inAction_)
        bar(axis)->setSliderPosition(position);
    else
        bar(axis)->setValue(position);
}

void QtInfoWindow::scrollPixels(ScrollAxis axis, int pixels) {
    if (pixels == 0) return;
    if (axis == ScrollAxis::Vertical)
        viewport()->scroll(0, pixels);
    else
        viewport()->scroll(pixels, 0);
}

void QtInfoWindow::invalidate() {
    repaint_.request();
}

void QtInfoWindow::barAction(ScrollAxis axis, int action) {
    if (!view_) return;
    std::optional<ScrollRequest> r = request(action);
    if (!r) return;
    inAction_ = true;
    view_->scroll(axis, *r, bar(axis)->sliderPosition());
    inAction_ = false;
}

void QtInfoWindow::paintEvent(QPaintEvent* event) {
    if (!view_) return;
    QPainter painter(viewport());
    painter.setFont(font_.font);
    painter.setPen(Qt::black);
    MyKOPDraw surface(font_, view_->offsetX, view_->offsetY, painter, event->rect());
    view_->paint(surface);
    // After a scroll along both axes the strips' bounds are the whole window, their union not.
    if (event->region().rectCount() > 1) view_->forgetPicture();
}

void QtInfoWindow::resizeEvent(QResizeEvent*) {
    // Only a new size sends the view back to its top-left corner; a window manager that
    // confirms the size it was given takes no scroll position away.
    if (!view_ || viewport()->size() == client_) return;
    client_ = viewport()->size();
    view_->size(client_.width(), client_.height());
}

void QtInfoWindow::keyPressEvent(QKeyEvent* event) {
    // Every key is taken here, so the platform never turns the Menu key into a context menu.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey && contextMenu_) {
        event->accept();
        contextMenu_(viewport()->mapToGlobal(QPoint(10, 10)));
        return;
    }
    if (view_)
        if (std::optional<ViewKey> key = viewKey(event->key())) view_->keyDown(*key);
    event->accept();
}

// A right click on the viewport arrives here: the scroll area hands its viewport's context
// menu events to its own handler, never to a signal of the viewport.
void QtInfoWindow::contextMenuEvent(QContextMenuEvent* event) {
    if (!contextMenu_ || !view_) {
        event->ignore();
        return;
    }
    event->accept();
    contextMenu_(event->globalPos());
}

void QtInfoWindow::scrollContentsBy(int, int) {
    // The view has scrolled the pixels already when the bars move.
}

void QtInfoWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closing_ && view_) closing_(*this);
    destroyView();
}

} // namespace zok
