/*
 * Shows the faults held by a FaultWindow and passes the user's actions back to it. One of two
 * pages is visible: an editor with a row per signal, or a diagnosis form while the faults are
 * hidden. An edit changes the logic first; changedNow() then copies the logic's state back into
 * the widgets and tells the owner through changed_. Rows are built once, in the constructor, and a
 * row number means the same signal in the table, the diagnosis list and the logic.
 */
#include "app/qt/QtFaultWindow.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/FaultWindow.h"
#include "app/qt/QtText.h"

namespace zok {

namespace {

const QString fileFilter = QStringLiteral("Störungsdatei (*.stoer);;Alle Dateien (*)");
enum Column { SignalColumn, MeaningColumn, FaultColumn, ValueColumn, ClearColumn, Columns };

} // namespace

QtFaultWindow::QtFaultWindow(FaultWindow& logic, std::function<void()> changed, const QIcon& icon)
    : logic_(logic), changed_(std::move(changed)) {
    setWindowTitle(QStringLiteral("Störungen"));
    setWindowIcon(icon);
    // Lets the application quit when its other windows are closed, even with this one still open.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto button = [this](const char* name, const QString& text, auto f) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog an auto-default button reacts to Enter, which here belongs to the value
        // fields.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, f);
        return b;
    };

    // Always there: what is active, the exercise number, the files.
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    exercise_ = new QLabel(this);
    exercise_->setObjectName(QStringLiteral("exercise"));
    number_ = new QSpinBox(this);
    number_->setObjectName(QStringLiteral("exerciseNumber"));
    // The range goes first: a spin box clips a value to its range, which starts out as 0 to 99.
    number_->setRange(1, static_cast<int>(FaultFile::maxExercise));
    number_->setValue(static_cast<int>(logic_.exercise));
    auto* files = new QHBoxLayout;
    files->addWidget(summary_, 1);
    files->addWidget(exercise_);
    files->addWidget(new QLabel(QStringLiteral("Übung:"), this));
    files->addWidget(number_);
    files->addWidget(button("load", QStringLiteral("&Laden…"), [this] { load(false); }));
    files->addWidget(
        button("loadHidden", QStringLiteral("&Verdeckt laden…"), [this] { load(true); }));

    // The rows, while nothing is hidden.
    editor_ = new QWidget(this);
    table_ = new QTableWidget(logic_.rows(), Columns, editor_);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Signal"), QStringLiteral("Bedeutung"),
                                       QStringLiteral("Störung"), QStringLiteral("Wert"),
                                       QString()});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->verticalHeader()->setVisible(false);
    table_->horizontalHeader()->setSectionResizeMode(MeaningColumn, QHeaderView::Stretch);
    // The lambdas below capture the row number, so the table must not be sorted and the logic must
    // keep its rows while the window lives.
    for (int r = 0; r < logic_.rows(); ++r) {
        table_->setItem(r, SignalColumn, new QTableWidgetItem(fromUtf8(logic_.name(r))));
        table_->setItem(r, MeaningColumn, new QTableWidgetItem(fromUtf8(logic_.meaning(r))));
        auto* choice = new QComboBox(table_);
        choice->setObjectName(QStringLiteral("choice ") + fromUtf8(logic_.name(r)));
        for (const std::string& c : logic_.choices(r))
            choice->addItem(fromUtf8(c));
        // activated comes from the user alone, so refresh() can set the index without setting off
        // choose().
        connect(choice, &QComboBox::activated, this, [this, r] { choose(r, false); });
        table_->setCellWidget(r, FaultColumn, choice);
        // Rows that are no channel get no field; cellWidget() then gives null, which refresh() and
        // choose() allow for.
        if (isChannel(logic_.signal(r))) {
            auto* value = new QLineEdit(table_);
            value->setObjectName(QStringLiteral("value ") + fromUtf8(logic_.name(r)));
            value->setPlaceholderText(QStringLiteral("-32768..32767"));
            connect(value, &QLineEdit::returnPressed, this, [this, r] { choose(r, true); });
            table_->setCellWidget(r, ValueColumn, value);
        }
        auto* clear = new QPushButton(QStringLiteral("Löschen"), table_);
        clear->setObjectName(QStringLiteral("clear ") + fromUtf8(logic_.name(r)));
        clear->setAutoDefault(false);
        connect(clear, &QPushButton::clicked, this, [this, r] {
            logic_.clearRow(r);
            changedNow();
        });
        table_->setCellWidget(r, ClearColumn, clear);
    }
    table_->resizeColumnsToContents();
    table_->horizontalHeader()->setSectionResizeMode(MeaningColumn, QHeaderView::Stretch);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch(1);
    editorButtons->addWidget(button("clearAll", QStringLiteral("&Alle löschen"), [this] {
        logic_.clearAll();
        changedNow();
    }));
    editorButtons->addWidget(button("save", QStringLiteral("&Speichern…"), [this] { save(); }));
    auto* editorLayout = new QVBoxLayout(editor_);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addWidget(table_);
    // Adding the layout moves its buttons from the window to editor_, so they hide with that page.
    editorLayout->addLayout(editorButtons);

    // The diagnosis, while the faults are hidden.
    diagnosis_ = new QWidget(this);
    signal_ = new QComboBox(diagnosis_);
    signal_->setObjectName(QStringLiteral("diagnosisSignal"));
    // Same order as the table, so the list's index is the row that check() passes to diagnose().
    for (int r = 0; r < logic_.rows(); ++r)
        signal_->addItem(fromUtf8(logic_.name(r) + " — " + logic_.meaning(r)));
    kind_ = new QComboBox(diagnosis_);
    kind_->setObjectName(QStringLiteral("diagnosisKind"));
    for (const char* k : FaultWindow::kinds)
        kind_->addItem(QString::fromUtf8(k));
    answer_ = new QLabel(diagnosis_);
    answer_->setObjectName(QStringLiteral("answer"));
    score_ = new QLabel(diagnosis_);
    score_->setObjectName(QStringLiteral("score"));
    auto* grid = new QGridLayout(diagnosis_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Signal:"), diagnosis_), 0, 0);
    grid->addWidget(signal_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Störung:"), diagnosis_), 1, 0);
    grid->addWidget(kind_, 1, 1);
    grid->addWidget(button("check", QStringLiteral("&Prüfen"), [this] { check(); }), 1, 2);
    grid->addWidget(answer_, 2, 1);
    grid->addWidget(score_, 3, 1);
    grid->addWidget(button("resolve", QStringLiteral("Auf&lösen"),
                           [this] {
                               logic_.resolve();
                               changedNow();
                           }),
                    3, 2);
    grid->setColumnStretch(1, 1);
    // An empty last row takes the spare height and keeps the form at the top.
    grid->setRowStretch(4, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(editor_, 1);
    layout->addWidget(diagnosis_, 1);
    refresh();
    resize(640, 520);
}

QtFaultWindow::~QtFaultWindow() = default;

// Copies the logic's state into the widgets and picks the page. While refreshing_ is set, choose()
// returns at once, so a widget set here cannot come back as a user's choice.
void QtFaultWindow::refresh() {
    refreshing_ = true;
    const bool hidden = logic_.hidden();
    editor_->setVisible(!hidden);
    diagnosis_->setVisible(hidden);
    summary_->setText(fromUtf8(logic_.summary()));
    exercise_->setText(fromUtf8(logic_.exerciseText()));
    score_->setText(fromUtf8(logic_.score()));
    for (int r = 0; r < logic_.rows(); ++r) {
        if (auto* choice = qobject_cast<QComboBox*>(table_->cellWidget(r, FaultColumn)))
            choice->setCurrentIndex(logic_.chosen(r));
        // The field is left alone while entry 0 is chosen, so a number typed there but not yet
        // entered survives a refresh caused by another row.
        if (auto* value = qobject_cast<QLineEdit*>(table_->cellWidget(r, ValueColumn)))
            if (logic_.chosen(r) != 0) value->setText(fromUtf8(logic_.value(r)));
    }
    refreshing_ = false;
}

// Refreshes first, so the window already shows the new state when the owner's callback runs.
void QtFaultWindow::changedNow() {
    refresh();
    if (changed_) changed_();
}

void QtFaultWindow::choose(int row, bool fromValue) {
    if (refreshing_) return;
    auto* choice = qobject_cast<QComboBox*>(table_->cellWidget(row, FaultColumn));
    auto* value = qobject_cast<QLineEdit*>(table_->cellWidget(row, ValueColumn));
    int index = choice ? choice->currentIndex() : 0;
    // Enter in a value field sets the value as the channel's fault.
    if (value && fromValue) index = 1;
    // With "120" typed in row 3 and Enter pressed, the logic gets (3, 1, "120") even if the box
    // still shows entry 0; the refresh then sets the box to what the logic reports. A row without
    // a field passes an empty text.
    logic_.choose(row, index, value ? toUtf8(value->text()) : std::string());
    changedNow();
}

void QtFaultWindow::load(bool hidden) {
    const QString path = QFileDialog::getOpenFileName(
        this, hidden ? QStringLiteral("Übung verdeckt laden") : QStringLiteral("Störungen laden"),
        QString(), fileFilter);
    if (path.isEmpty()) return;
    // Stored before the load, so the logic holds the chosen number while it reads the file.
    logic_.exercise = static_cast<std::uint32_t>(number_->value());
    logic_.load(toLocalPath(path), hidden);
    // An answer given before the load would no longer fit.
    answer_->clear();
    changedNow();
}

void QtFaultWindow::save() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Störungen speichern"),
                                                QString(), fileFilter);
    if (path.isEmpty()) return;
    // A typed name "pumpe" becomes "pumpe.stoer", while "pumpe.txt" keeps its ending.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".stoer");
    logic_.save(toLocalPath(path));
}

// Sets its two labels itself and skips changedNow(), so the owner is not told of a guess.
void QtFaultWindow::check() {
    answer_->setText(fromUtf8(logic_.diagnose(signal_->currentIndex(), kind_->currentIndex())));
    score_->setText(fromUtf8(logic_.score()));
}

} // namespace zok
