#pragma once
#include <QImage>
#include <QWidget>
#include <array>

#include "app/Shell.h"
#include "app/qt/QtCanvas.h"

class QAbstractButton;

namespace zok {

class MainWindow;

// The main window's client area: paints the plant through the logic and hands it the mouse,
// the keys and the clicks of its check boxes and radio buttons.
class QtPanel : public QWidget {
public:
    QtPanel(MainWindow& logic, QWidget* parent);

    void setChecked(Control control, bool on);
    QAbstractButton* button(Control control) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MainWindow& logic_;
    SpriteCache sprites_;
    std::array<QAbstractButton*, 5> workpieceBoxes_{};
    std::array<QAbstractButton*, 4> areaButtons_{};
};

} // namespace zok
