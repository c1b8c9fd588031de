#pragma once
#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace zok {

class FaultWindow;

// The window "Störungen": the rows of signals with their faults, the fault files, and for a
// hidden exercise only the summary and the diagnosis. What the controls do is the logic's; the
// window shows it and forwards. `changed` repaints the panel's marks.
class QtFaultWindow : public QWidget {
public:
    QtFaultWindow(FaultWindow& logic, std::function<void()> changed, const QIcon& icon);
    QtFaultWindow(const QtFaultWindow&) = delete;
    QtFaultWindow& operator=(const QtFaultWindow&) = delete;
    ~QtFaultWindow() override;

    // Shows what the logic holds now.
    void refresh();

private:
    void choose(int row, bool fromValue);
    void load(bool hidden);
    void save();
    void check();
    void changedNow();

    FaultWindow& logic_;
    std::function<void()> changed_;
    QWidget* editor_;
    QWidget* diagnosis_;
    QTableWidget* table_;
    QLabel* summary_;
    QLabel* exercise_;
    QSpinBox* number_;
    QComboBox* signal_;
    QComboBox* kind_;
    QLabel* answer_;
    QLabel* score_;
    bool refreshing_ = false;
};

} // namespace zok
