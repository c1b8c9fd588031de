#pragma once
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace zok {

// The documentation's pages, rendered from their Markdown; links between pages stay inside
// the window.
class QtHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit QtHelpWindow(const QIcon& icon);
    void showPage(const QString& path, const QString& title);
    QTextBrowser& browser() { return *browser_; }

    // Where the pages are: installed beside the program, else in the sources the program was
    // built from; empty when neither has them.
    static QString docsFolder();

private:
    QTextBrowser* browser_;
};

} // namespace zok
