#pragma once
#include <QString>
#include <QTextBrowser>
#include <QWidget>

class QAction;

namespace zok {

// The documentation's Markdown, shown with an anchor on every heading (Qt's Markdown reader
// gives them none), so that a link to a section opens at that section.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
};

// The documentation's pages in a window of their own, with back and forward through the
// pages and sections shown; links between pages stay inside the window, its title follows
// the page.
class QtHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit QtHelpWindow(const QIcon& icon);
    void showPage(const QString& path);
    QTextBrowser& browser() { return *browser_; }
    QAction& backAction() { return *back_; }
    QAction& forwardAction() { return *forward_; }

    // Where the pages are: installed beside the program, else in the sources the program was
    // built from; empty when neither has them.
    static QString docsFolder();

private:
    void followTitle();

    HelpBrowser* browser_;
    QAction* back_;
    QAction* forward_;
};

} // namespace zok
