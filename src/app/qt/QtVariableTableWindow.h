#pragma once
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/VariableTableView.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace zok {

// The window "Variablentabelle": the rows with their live values, refreshed every 500 ms,
// and the controls that add, change, remove, force and unforce rows and save and load the
// table. What the controls do is the view's; the window only shows and forwards.
class QtVariableTableWindow : public QWidget {
public:
    QtVariableTableWindow(std::unique_ptr<VariableTableView> view, const QIcon& icon);
    QtVariableTableWindow(const QtVariableTableWindow&) = delete;
    QtVariableTableWindow& operator=(const QtVariableTableWindow&) = delete;
    ~QtVariableTableWindow() override;

    VariableTableView* view() const noexcept { return view_.get(); }
    // The rows as the logic has them now.
    void refresh();
    // The view goes at once (its variable in the main window is cleared); the widget later.
    void destroyView();

    // The selected row, or -1.
    int selectedRow() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add();
    void change();
    void remove();
    void force();
    void unforce();
    void save();
    void load();
    void selected();
    std::string format() const;

    std::unique_ptr<VariableTableView> view_;
    QTableWidget* table_;
    QLineEdit* operand_;
    QComboBox* format_;
    QLineEdit* value_;
    QTimer timer_;
};

} // namespace zok
