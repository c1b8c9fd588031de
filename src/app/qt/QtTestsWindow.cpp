/*
 * Shows how a test script's cases did against a program and paints the timing diagram of the
 * chosen case. A run starts in run(), reached from the button, from the file watch on the script
 * or from a caller, and needs both a script and a program. Its result comes back as a queued call
 * to showResult(), which stores it and rebuilds the case list. Setting the list's current row then
 * leads to select(), which reads the stored result by row number and fills the text box and the
 * diagram.
 */
#include "app/qt/QtTestsWindow.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/qt/QtText.h"

namespace zok {

// Keeps a copy of the layout, so the caller's may go afterwards; null empties the view. The scroll
// area does not resize the view, so the raised minimum size is what makes it grow to a larger
// layout.
void QtTimingView::show(const TimingLayout* layout) {
    empty_ = layout == nullptr;
    layout_ = layout != nullptr ? *layout : TimingLayout();
    setMinimumSize(empty_ ? QSize(0, 0) : QSize(layout_.width, layout_.height));
    updateGeometry();
    update();
}

// The scroll area takes the view's first size from this hint, so an empty view starts at 400 by
// 40.
QSize QtTimingView::sizeHint() const {
    return empty_ ? QSize(400, 40) : QSize(layout_.width, layout_.height);
}

void QtTimingView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (empty_) return;
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(12);
    p.setFont(font);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const TimingLayout::Lane& lane : layout_.lanes) {
        p.fillRect(layout_.plotLeft, lane.top, layout_.plotRight - layout_.plotLeft, lane.height,
                   QColor(0xf4, 0xf4, 0xf4));
        p.setPen(Qt::black);
        // The 4 pixels put the baseline a little below the lane's middle: top 20 and height 30
        // give 39.
        p.drawText(4, lane.top + lane.height / 2 + 4, QString::fromStdString(lane.name));
        p.setPen(QPen(QColor(0x00, 0x50, 0xa0), 1.5));
        // Starts at the second step, so a lane with fewer than two draws no line. Steps (10,30)
        // and (50,10) give a stroke from x 10 to 50 at y 30, then one at x 50 from y 30 to 10.
        for (std::size_t i = 1; i < lane.steps.size(); ++i) {
            const auto& a = lane.steps[i - 1];
            const auto& b = lane.steps[i];
            // Each point joins the last by a horizontal, then a vertical stroke.
            p.drawLine(a.x, a.y, b.x, a.y);
            p.drawLine(b.x, a.y, b.x, b.y);
        }
        p.setPen(QColor(0x33, 0x33, 0x33));
        for (const TimingLayout::Label& v : lane.values)
            p.drawText(v.x, v.y, QString::fromStdString(v.text));
    }
    p.setPen(Qt::black);
    p.drawLine(layout_.plotLeft, layout_.axisY, layout_.plotRight, layout_.axisY);
    for (const TimingLayout::Tick& t : layout_.ticks) {
        p.drawLine(t.x, layout_.axisY, t.x, layout_.axisY + 4);
        const QString text = QString::number(t.timeMs);
        // Half the text's width to the left centres it below the tick: 14 pixels wide at x 100
        // starts at 93.
        p.drawText(t.x - p.fontMetrics().horizontalAdvance(text) / 2, layout_.axisY + 16, text);
    }
    p.drawText(layout_.plotRight + 4, layout_.axisY + 16, QStringLiteral("ms"));
    // Drawn last, so that the marks lie over the lanes.
    p.setPen(QPen(QColor(0xd0, 0, 0), 2));
    for (const TimingLayout::Mark& m : layout_.marks)
        p.drawLine(m.x, 0, m.x, layout_.axisY);
}

QtTestsWindow::QtTestsWindow(std::string worker, const QIcon& icon)
    : tests_(std::move(worker)), scriptLabel_(new QLabel(this)), summary_(new QLabel(this)),
      runButton_(new QPushButton(QStringLiteral("Prüfen"), this)), cases_(new QListWidget(this)),
      lines_(new QPlainTextEdit(this)), diagram_(new QtTimingView) {
    setWindowTitle(QStringLiteral("Prüfung"));
    setWindowIcon(icon);
    // Closing hides the window, so its script and last result are still there when it is shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    lines_->setReadOnly(true);
    lines_->setMaximumHeight(90);
    auto* top = new QHBoxLayout;
    top->addWidget(scriptLabel_, 1);
    top->addWidget(runButton_);
    auto* scroll = new QScrollArea(this);
    // The view was made without a parent; from here the scroll area owns it.
    scroll->setWidget(diagram_);
    scroll->setWidgetResizable(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(summary_);
    layout->addWidget(cases_, 1);
    layout->addWidget(lines_);
    layout->addWidget(scroll, 2);
    resize(1000, 640);
    connect(runButton_, &QPushButton::clicked, this, [this] { runAgain(); });
    connect(cases_, &QListWidget::currentRowChanged, this, [this](int row) { select(row); });
    // An editor that saves the script makes it run again.
    connect(&watch_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // The watcher drops a file that was removed or renamed, as happens when an editor saves by
        // replacing it; without adding it again, later saves would go unnoticed.
        if (!watch_.files().contains(path)) watch_.addPath(path);
        runAgain();
    });
}

// The run's callback captures this window, so the run is stopped while the members still exist.
QtTestsWindow::~QtTestsWindow() {
    tests_.stop();
}

void QtTestsWindow::setScript(const std::string& script) {
    // One script is watched at a time. Qt warns when asked to remove an empty list, hence the
    // check.
    if (!watch_.files().isEmpty()) watch_.removePaths(watch_.files());
    script_ = script;
    scriptLabel_->setText(QFileInfo(fromLocalPath(script)).fileName());
    watch_.addPath(fromLocalPath(script));
}

void QtTestsWindow::run(const std::string& program) {
    // Kept even when nothing can run yet, so that runAgain() has the program once a script is set.
    program_ = program;
    if (program.empty() || script_.empty()) {
        summary_->setText(QStringLiteral("Kein Programm geladen"));
        return;
    }
    summary_->setText(QStringLiteral("Prüfung läuft …"));
    tests_.start(program, script_, [this](TestsResult result) {
        // The result comes on the run's thread; the window takes it on its own.
        QMetaObject::invokeMethod(
            this, [this, r = std::move(result)]() mutable { showResult(std::move(r)); },
            Qt::QueuedConnection);
    });
}

void QtTestsWindow::showResult(TestsResult result) {
    result_ = std::move(result);
    ++runs_;
    QString summary = QString::fromStdString(result_.summary());
    if (result_.status == "load error" || result_.status == "run error" ||
        result_.status == "script error")
        summary += QStringLiteral(" — ") + QString::fromStdString(result_.message);
    summary_->setText(summary);
    // Read before clear(), which resets the current row to -1.
    const int keep = cases_->currentRow();
    cases_->clear();
    for (const TestsCase& c : result_.cases) {
        const QString mark = c.passed() ? QStringLiteral("✔") : QStringLiteral("✘");
        // The arg() calls bind to the last literal alone, so a "%1" in a case's name stays as it
        // is.
        auto* item = new QListWidgetItem(
            mark + QLatin1Char(' ') + QString::fromStdString(c.name) +
            QStringLiteral("  (%1 %2)")
                .arg(c.points)
                .arg(c.points == 1 ? QStringLiteral("Punkt") : QStringLiteral("Punkte")));
        item->setForeground(c.passed() ? QColor(0x2a, 0x8a, 0x2a) : QColor(0xc0, 0, 0));
        item->setData(Qt::UserRole, QString::fromStdString(c.result));
        cases_->addItem(item);
    }
    // Keeps the selected row if it still exists: row 2 stays with three cases and becomes 0 with
    // two. With no cases the row may have been -1 already and no signal comes, so select(-1) is
    // called directly.
    if (!result_.cases.empty())
        cases_->setCurrentRow(keep >= 0 && keep < cases_->count() ? keep : 0);
    else
        select(-1);
}

void QtTestsWindow::select(int row) {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (row < 0 || static_cast<std::size_t>(row) >= result_.cases.size()) {
        lines_->clear();
        diagram_->show(nullptr);
        return;
    }
    const TestsCase& c = result_.cases[static_cast<std::size_t>(row)];
    QString text;
    for (const std::string& line : c.lines)
        text += QString::fromStdString(line) + QLatin1Char('\n');
    lines_->setPlainText(text);
    diagram_->show(c.hasDiagram ? &c.diagram : nullptr);
}

} // namespace zok
