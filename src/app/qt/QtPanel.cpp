/*
 * Puts the plant and its controls on one widget of fixed size and passes what the user does there
 * to the MainWindow logic. The constructor builds the child widgets from the table
 * PlantPanel::controls() and files the check boxes and radio buttons under their index. Clicks,
 * left mouse presses and keys then go to logic_. In the other direction the logic paints through a
 * QtCanvas, and setChecked moves a button without reporting a click.
 */
#include "app/qt/QtPanel.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <optional>

#include "app/MainWindow.h"
#include "app/SpriteSheet.h"
#include "app/qt/PlainButton.h"
#include "app/qt/QtCanvas.h"

namespace zok {

namespace {

std::optional<PanelInputs::Key> panelKey(int key) {
    switch (key) {
    case Qt::Key_PageUp:
        return PanelInputs::Key::PageUp;
    case Qt::Key_PageDown:
        return PanelInputs::Key::PageDown;
    case Qt::Key_Left:
        return PanelInputs::Key::Left;
    case Qt::Key_Up:
        return PanelInputs::Key::Up;
    case Qt::Key_Right:
        return PanelInputs::Key::Right;
    case Qt::Key_Down:
        return PanelInputs::Key::Down;
    default:
        return std::nullopt;
    }
}

} // namespace

QtPanel::QtPanel(MainWindow& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
    setFixedSize(PlantPanel::clientWidth, PlantPanel::clientHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(windowColor.r, windowColor.g, windowColor.b));
    setPalette(pal);

    for (const PlantPanel::ControlLayout& item : PlantPanel::controls()) {
        QString caption = QString::fromUtf8(item.caption);
        QWidget* widget = nullptr;
        QAbstractButton* button = nullptr;
        switch (item.control.kind) {
        case ControlKind::Group:
            widget = new QGroupBox(caption, this);
            break;
        case ControlKind::WorkpieceBox:
            button = new PlainCheckBox(caption, this);
            // The index is not checked here: the table must keep it below 5 for workpiece boxes
            // and below 4 for area buttons.
            workpieceBoxes_[static_cast<std::size_t>(item.control.index)] = button;
            break;
        case ControlKind::AreaButton:
            button = new PlainRadioButton(caption, this);
            areaButtons_[static_cast<std::size_t>(item.control.index)] = button;
            break;
        }
        if (button != nullptr) {
            widget = button;
            button->setChecked(item.checkedAtStart);
            Control control = item.control;
            // Unlike toggled, clicked is not emitted by setChecked, so a state set by the logic
            // does not come back to it. The control is copied because the lambda outlives the
            // loop.
            connect(button, &QAbstractButton::clicked, this, [this, control] {
                logic_.clicked(control);
                setFocus(); // typed characters and cursor keys only reach the panel
            });
        }
        widget->setFocusPolicy(Qt::NoFocus);
        widget->setGeometry(item.rect.x, item.rect.y, item.rect.width, item.rect.height);
    }
}

// Null for a group box and for an index outside the arrays, so callers must test the result.
QAbstractButton* QtPanel::button(Control control) const {
    std::size_t i = static_cast<std::size_t>(control.index);
    switch (control.kind) {
    case ControlKind::WorkpieceBox:
        return i < workpieceBoxes_.size() ? workpieceBoxes_[i] : nullptr;
    case ControlKind::AreaButton:
        return i < areaButtons_.size() ? areaButtons_[i] : nullptr;
    case ControlKind::Group:
        break;
    }
    return nullptr;
}

void QtPanel::setChecked(Control control, bool on) {
    if (QAbstractButton* b = button(control)) b->setChecked(on);
}

void QtPanel::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QtCanvas canvas(painter, sprites_, event->region());
    logic_.paint(canvas);
}

void QtPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    QPoint p = event->position().toPoint();
    logic_.mouseDown(p.x(), p.y());
}

void QtPanel::keyPressEvent(QKeyEvent* event) {
    // Cursor keys are passed on before the modifiers are looked at: Ctrl+Left still reaches
    // keyDown, while Ctrl+A types nothing.
    if (std::optional<PanelInputs::Key> key = panelKey(event->key())) logic_.keyDown(*key);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return;
    QString text = event->text();
    // One printable ASCII character: Enter (0x0D) and letters such as ü (0xFC) are dropped, so the
    // cast to char loses nothing.
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F)
        logic_.typeChar(static_cast<char>(text[0].unicode()));
}

} // namespace zok
