#include "app/qt/QtStatusBar.h"

#include "app/qt/QtText.h"

namespace zok {

QtStatusBar::QtStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false); // the main window keeps its fixed size
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i] = new QLabel(this);
        fields_[i]->setFocusPolicy(Qt::NoFocus);
        fields_[i]->setContentsMargins(4, 0, 4, 0);
        // The file name takes what the others leave; the numbers do not make the bar jump.
        addPermanentWidget(fields_[i], i == 0 ? 1 : 0);
    }
    fields_[0]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFontMetrics metrics(fields_[0]->font());
    fields_[3]->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("000000 Zyklen/s")));
    fields_[4]->setMinimumWidth(
        metrics.horizontalAdvance(QString::fromUtf8("Zykluszeit 0000,0 µs")));
}

void QtStatusBar::showTexts(const StatusTexts& t) {
    const std::string* texts[] = {&t.file, &t.state, &t.clock, &t.rate, &t.scanTime, &t.forced};
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        QString text = fromUtf8(*texts[i]);
        if (fields_[i]->text() != text) fields_[i]->setText(text);
    }
}

QStringList QtStatusBar::texts() const {
    QStringList list;
    for (const QLabel* field : fields_)
        list << field->text();
    return list;
}

} // namespace zok
