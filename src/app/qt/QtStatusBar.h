#pragma once
#include <QLabel>
#include <QStatusBar>
#include <array>

#include "app/StatusBar.h"

namespace zok {

// The bar below the panel: one field per text of the logic, left to right.
class QtStatusBar : public QStatusBar {
public:
    explicit QtStatusBar(QWidget* parent);

    void showTexts(const StatusTexts& texts);
    // The fields' texts, as shown, left to right.
    QStringList texts() const;

private:
    std::array<QLabel*, 6> fields_{};
};

} // namespace zok
