/*
 * Shows the rows of a VariableTableView in a table and passes the user's input on to it. The view
 * holds the data; the table is a copy that refresh() brings up to date, on a timer and after an
 * action the view accepted. Buttons, the Enter key in the two input fields and Delete in the table
 * end in the same handful of methods, most of which act on the selected row. Closing the window
 * gives up the view, so these methods test view_ before they use it.
 */
#include "app/qt/QtVariableTableWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>

#include "app/qt/DestroyView.h"
#include "app/qt/QtText.h"
#include "views/InfoWnd.h"

namespace zok {

namespace {

const QString fileFilter = QStringLiteral("Variablentabelle (*.vtab);;Alle Dateien (*)");
const char* const ownFormat = "Standard"; // the operand's own: BOOL for bits, DEZ otherwise
// Must match the order of the header labels and of the texts in refresh().
constexpr int valueColumn = 2;

} // namespace

QtVariableTableWindow::QtVariableTableWindow(std::unique_ptr<VariableTableView> view,
                                             const QIcon& icon)
    : view_(std::move(view)) {
    setWindowTitle(QStringLiteral("Variablentabelle"));
    setWindowIcon(icon);
    // An open or closed table window has no say in whether the application quits with its last
    // window.
    setAttribute(Qt::WA_QuitOnClose, false);

    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Operand"), QStringLiteral("Format"),
                                       QStringLiteral("Wert"), QStringLiteral("Forcewert")});
    // Cells are not edited in place, as refresh() would overwrite them; changes go through the
    // fields below.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(false);
    // The value takes the room a double word in BIN needs; the other columns their texts.
    QHeaderView* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(valueColumn, QHeaderView::Stretch);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    table_->setFont(mono);
    // The sample has 36 characters: at 8 pixels each that is 288, and with a margin of 2 the sum
    // is 288 + 8 + 16 = 312.
    const int widestValue = QFontMetrics(mono).horizontalAdvance(
                                QStringLiteral("2#00000000000000000000000000000000 F")) +
                            4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 16;

    operand_ = new QLineEdit(this);
    operand_->setObjectName(QStringLiteral("operand"));
    operand_->setPlaceholderText(QStringLiteral("z. B. E0.0, MW10, T37, Z5"));
    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("format"));
    // Must stay the first entry, as format() knows it by its index 0.
    format_->addItem(QString::fromLatin1(ownFormat));
    for (const char* f : VariableTableView::formats)
        format_->addItem(QString::fromLatin1(f));
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("value"));
    value_->setPlaceholderText(QStringLiteral("z. B. 1, -5, 16#FF, 2#101, 1.5"));

    // Makes a button that calls the given method; the object name lets it be found with
    // findChild().
    auto button = [this](const char* name, const QString& text,
                         void (QtVariableTableWindow::*f)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, f] { (this->*f)(); });
        return b;
    };
    auto* grid = new QGridLayout(this);
    grid->addWidget(table_, 0, 0, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Operand:"), this), 1, 0);
    grid->addWidget(operand_, 1, 1);
    grid->addWidget(format_, 1, 2);
    grid->addWidget(button("add", QStringLiteral("&Hinzufügen"), &QtVariableTableWindow::add), 1,
                    3);
    grid->addWidget(button("change", QStringLiteral("Ä&ndern"), &QtVariableTableWindow::change), 1,
                    4);
    grid->addWidget(new QLabel(QStringLiteral("Wert:"), this), 2, 0);
    grid->addWidget(value_, 2, 1);
    grid->addWidget(button("force", QStringLiteral("&Forcen"), &QtVariableTableWindow::force), 2,
                    2);
    grid->addWidget(
        button("unforce", QStringLiteral("&Entforcen"), &QtVariableTableWindow::unforce), 2, 3);
    grid->addWidget(button("remove", QStringLiteral("Entfe&rnen"), &QtVariableTableWindow::remove),
                    2, 4);
    grid->addWidget(button("load", QStringLiteral("&Laden…"), &QtVariableTableWindow::load), 3, 3);
    grid->addWidget(button("save", QStringLiteral("&Speichern…"), &QtVariableTableWindow::save), 3,
                    4);
    // Spare width goes to the two input fields, not to the buttons.
    grid->setColumnStretch(1, 1);

    connect(operand_, &QLineEdit::returnPressed, this, [this] { add(); });
    connect(value_, &QLineEdit::returnPressed, this, [this] { force(); });
    connect(table_, &QTableWidget::itemSelectionChanged, this, [this] { selected(); });
    table_->installEventFilter(this); // Delete removes the selected row

    timer_.setInterval(InfoWnd::repaintPeriodMs);
    connect(&timer_, &QTimer::timeout, this, [this] { refresh(); });
    timer_.start();
    // Fills the table at once instead of after the first timer period.
    refresh();
    // Wide enough for the value column to show that double word beside the others' headers.
    int others = 0;
    for (int c = 0; c < table_->columnCount(); ++c)
        if (c != valueColumn) others += header->sectionSizeHint(c);
    // With 240 for the other columns, 312 for the value and a frame of 1, the width is 240 + 312 +
    // 2 + 40 = 594; with 180 it would be 534, so 560 is taken.
    resize(std::max(560, others + widestValue + 2 * table_->frameWidth() + 40), 420);
}

QtVariableTableWindow::~QtVariableTableWindow() = default;

void QtVariableTableWindow::destroyView() {
    // The zok:: is needed: inside the class the plain name finds this method, which hides the free
    // function.
    zok::destroyView(*this, timer_, view_);
}

// Sees the table's events alone, so Delete in an input field still deletes text there. Returning
// true keeps the key from the table's own handling.
bool QtVariableTableWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        remove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The view goes when the window is closed, without waiting for the window object's end.
void QtVariableTableWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    destroyView();
}

// Gives -1 without a selection. Whole single rows are selected, so any selected item tells the
// row; this relies on refresh() having put items in the cells.
int QtVariableTableWindow::selectedRow() const {
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    return items.isEmpty() ? -1 : items.front()->row();
}

// Runs on every timer tick, so it touches only what differs: items and selection survive, and
// unchanged cells cause no new column measuring or painting.
void QtVariableTableWindow::refresh() {
    if (!view_) return;
    const int rows = view_->rows();
    if (table_->rowCount() != rows) table_->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        const VariableTableView::RowTexts r = view_->row(i);
        const std::string* texts[] = {&r.operand, &r.format, &r.value, &r.forceValue};
        for (int c = 0; c < 4; ++c) {
            QString text = fromUtf8(*texts[c]);
            QTableWidgetItem* item = table_->item(i, c);
            // Rows that setRowCount() added have no items yet: going from 3 rows to 4 makes four
            // new items in row 3.
            if (item == nullptr)
                table_->setItem(i, c, new QTableWidgetItem(text));
            else if (item->text() != text)
                item->setText(text);
        }
    }
}

// An empty string stands for the operand's own format. The test also covers -1, a box with no
// current entry.
std::string QtVariableTableWindow::format() const {
    return format_->currentIndex() <= 0 ? std::string() : toUtf8(format_->currentText());
}

void QtVariableTableWindow::selected() {
    const int i = selectedRow();
    // A cleared selection gives -1, and until the next refresh the table can have more rows than
    // the view, for example during a removal.
    if (!view_ || i < 0 || i >= view_->rows()) return;
    const VariableTableView::RowTexts r = view_->row(i);
    // The format stays as chosen: the table shows the row's, and the next row takes its own.
    operand_->setText(fromUtf8(r.operand));
    value_->setText(fromUtf8(r.forceValue));
}

void QtVariableTableWindow::add() {
    // If the view refuses the operand, the input stays as typed for correction.
    if (!view_ || !view_->add(toUtf8(operand_->text()), format())) return;
    format_->setCurrentIndex(0);
    // Must come before selectRow(), since the table lacks the new row until then. With 3 rows
    // before, row 3 is selected, and selected() then fills the fields from it.
    refresh();
    table_->selectRow(view_->rows() - 1);
}

// Gives the selected row the operand and format from the input fields. The format box does not
// follow the selection, so left at its first entry it passes an empty format.
void QtVariableTableWindow::change() {
    const int i = selectedRow();
    if (!view_ || i < 0) return;
    if (view_->edit(i, toUtf8(operand_->text()), format())) refresh();
}

// Reached from the button and from the Delete key, which may be pressed with no row selected.
void QtVariableTableWindow::remove() {
    const int i = selectedRow();
    if (!view_ || i < 0) return;
    if (view_->remove(i)) refresh();
}

// The value goes to the view as typed; the table is refreshed at once only if the view accepts it.
void QtVariableTableWindow::force() {
    const int i = selectedRow();
    if (!view_ || i < 0) return;
    if (view_->force(i, toUtf8(value_->text()))) refresh();
}

void QtVariableTableWindow::unforce() {
    const int i = selectedRow();
    if (!view_ || i < 0) return;
    if (view_->unforce(i)) refresh();
}

void QtVariableTableWindow::save() {
    if (!view_) return;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Variablentabelle speichern"),
                                                QString(), fileFilter);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // "motor" becomes "motor.vtab", while "motor.txt" keeps its own suffix.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".vtab");
    view_->save(toLocalPath(path));
}

void QtVariableTableWindow::load() {
    if (!view_) return;
    QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Variablentabelle laden"),
                                                QString(), fileFilter);
    if (path.isEmpty()) return;
    // The path is passed in the file system's encoding, not as UTF-8. The new rows appear at once
    // when loading succeeds.
    if (view_->load(toLocalPath(path))) refresh();
}

} // namespace zok
