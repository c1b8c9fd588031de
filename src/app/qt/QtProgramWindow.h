#pragma once
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/ProgramChecker.h"
#include "app/ProgramEditor.h"

class QLineEdit;
class QListWidget;
class QCheckBox;

namespace zok {

class QtAwlHighlighter;
class QtProgramEdit;
class RecoveryStore;

// The program window: the AWL text with its colours, line numbers and marks, the list of the
// marks below it, a find and replace bar, and the window's own keys (Ctrl+S save, Ctrl+F find,
// Ctrl+H replace, Ctrl+G go to line, Ctrl+Leertaste completion; undo and the clipboard as the
// editor has them). What saving, closing and the recovery do is the ProgramEditor's; checks run
// on their own thread after 300 ms without typing.
class QtProgramWindow : public QWidget, public EditorShell {
public:
    QtProgramWindow(std::function<void(const std::string&)> load, RecoveryStore* recovery,
                    const QIcon& icon);
    QtProgramWindow(const QtProgramWindow&) = delete;
    QtProgramWindow& operator=(const QtProgramWindow&) = delete;
    ~QtProgramWindow() override;

    bool openFile(const std::string& path);
    void openNew();
    void openRecovered(const std::string& fileBytes, const std::string& original);
    ProgramEditor& logic() noexcept { return logic_; }
    QtProgramEdit& edit() noexcept { return *edit_; }
    QListWidget& markList() noexcept { return *list_; }
    // Asks about unsaved changes; false when the user cancels.
    bool mayClose();
    // The program file changed on disk.
    void fileChangedOnDisk();
    bool save();
    bool saveAs();
    void goToLine();
    void showFind(bool replace);

    static constexpr int quietMs = 300;

    std::optional<std::string> askSaveName(const std::string& suggested) override;
    Answer askYesNoCancel(const std::string& question) override;
    bool askYesNo(const std::string& question) override;
    void showError(const std::string& text) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showText(const std::string& text, bool modified);
    void edited();
    void checkNow();
    void takeMarks();
    void updateTitle();
    void findNext(bool backwards);
    void replaceOne();
    void replaceAll();

    ProgramEditor logic_;
    QtProgramEdit* edit_;
    QtAwlHighlighter* highlighter_;
    QListWidget* list_;
    QWidget* findBar_;
    QLineEdit* find_;
    QLineEdit* replace_;
    QWidget* replaceRow_;
    QTimer quiet_;
    QTimer recoveryTimer_;
    QElapsedTimer clock_;
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    // Last, so that it stops before the widgets go.
    ProgramChecker checker_;
};

} // namespace zok
