#pragma once
#include <QFileSystemWatcher>
#include <QWidget>
#include <string>

#include "app/TestsRun.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace zok {

// Paints a timing diagram's layout as the reports draw it.
class QtTimingView : public QWidget {
public:
    explicit QtTimingView(QWidget* parent = nullptr) : QWidget(parent) {}
    void show(const TimingLayout* layout);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimingLayout layout_;
    bool empty_ = true;
};

// The window "Prüfung": a test script's cases run against the loaded program, each passed or
// failed with its lines, and the timing diagram of the selected case. The runs happen in a
// process of their own (TestsRun); the window only starts them and shows what comes back.
class QtTestsWindow : public QWidget {
public:
    QtTestsWindow(std::string worker, const QIcon& icon);
    QtTestsWindow(const QtTestsWindow&) = delete;
    QtTestsWindow& operator=(const QtTestsWindow&) = delete;
    ~QtTestsWindow() override;

    void setScript(const std::string& script);
    const std::string& script() const noexcept { return script_; }
    // Runs the script against PROGRAM (the file as saved); empty: no program, nothing runs.
    void run(const std::string& program);
    // Runs again against the last program.
    void runAgain() { run(program_); }

    // What the window shows, for the tests.
    QListWidget* cases() const noexcept { return cases_; }
    QLabel* summary() const noexcept { return summary_; }
    QPlainTextEdit* lines() const noexcept { return lines_; }
    QtTimingView* diagram() const noexcept { return diagram_; }
    QPushButton* runButton() const noexcept { return runButton_; }
    // How many results arrived so far.
    int runs() const noexcept { return runs_; }

private:
    void showResult(TestsResult result);
    void select(int row);

    TestsRun tests_;
    std::string script_;
    std::string program_;
    TestsResult result_;
    int runs_ = 0;
    QLabel* scriptLabel_;
    QLabel* summary_;
    QPushButton* runButton_;
    QListWidget* cases_;
    QPlainTextEdit* lines_;
    QtTimingView* diagram_;
    QFileSystemWatcher watch_;
};

} // namespace zok
