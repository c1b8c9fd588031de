#pragma once
#include <QCheckBox>
#include <QRadioButton>
#include <type_traits>

namespace zok {

// A check box or radio button whose mark changes only when the program sets it; a click
// only reports. It never takes the keyboard focus from the main window.
template <class Button> class PlainButton : public Button {
public:
    PlainButton(const QString& text, QWidget* parent) : Button(text, parent) {
        this->setFocusPolicy(Qt::NoFocus);
        if constexpr (std::is_same_v<Button, QRadioButton>) this->setAutoExclusive(false);
    }

protected:
    void nextCheckState() override {}
};

using PlainCheckBox = PlainButton<QCheckBox>;
using PlainRadioButton = PlainButton<QRadioButton>;

} // namespace zok
