/*
 * Turns the Markdown help pages into HTML with heading anchors and runs the window that browses
 * them. A page set as source is marked as HTML in doSetSource, so the browser asks loadResource
 * for it in that type, and there the text is converted and anchored before it is shown. Changes of
 * source or history lead to followTitle, which keeps the window title in step with the page.
 * Finding the folder is separate: docsFolder only reports it, and showPage takes a complete path.
 */
#include "app/qt/QtHelpWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <map>
#include <string>

#include "app/CommandTable.h"
#include "app/qt/QtText.h"

namespace zok {

namespace {

bool isMarkdown(const QUrl& url) {
    return url.isLocalFile() && url.path().endsWith(QLatin1String(".md"));
}

// The page as HTML, every heading carrying the anchor its links name.
QString withAnchors(const QString& markdown) {
    QTextDocument page;
    page.setMarkdown(markdown);
    std::map<std::string, int> seen; // a name taken twice gets -1, -2, ... as links write it
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0) continue;
        std::string name = headingAnchor(toUtf8(block.text()));
        // The count is read before it goes up, so the first heading keeps the bare name: three
        // headings that all give "start" become start, start-1 and start-2.
        if (const int n = seen[name]++; n > 0) name += '-' + std::to_string(n);
        QTextCursor cursor(block);
        // The anchor needs a selection to be applied to existing text, so the cursor spans the
        // whole heading. Merging then adds the anchor and leaves the heading's font as it was.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat anchor;
        anchor.setAnchor(true);
        anchor.setAnchorNames({fromUtf8(name)});
        cursor.mergeCharFormat(anchor);
    }
    return page.toHtml();
}

} // namespace

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Both conditions count: images a page refers to, and Markdown asked for under another type,
    // go to the base class and get no anchors from here.
    if (type == QTextDocument::HtmlResource && isMarkdown(name)) {
        QFile file(name.toLocalFile());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return withAnchors(QString::fromUtf8(file.readAll()));
    }
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    // Read as Markdown and shown as the HTML made from it, which keeps the anchors; history
    // entries keep that type, so back and forward find them too.
    QTextBrowser::doSetSource(name, isMarkdown(name) ? QTextDocument::HtmlResource : type);
}

QtHelpWindow::QtHelpWindow(const QIcon& icon) : QWidget(nullptr, Qt::Window) {
    setWindowIcon(icon);
    browser_ = new HelpBrowser(this);
    browser_->setOpenExternalLinks(true);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Zurück"));
    back_->setObjectName(QStringLiteral("back"));
    back_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    back_->setToolTip(QStringLiteral("Zurück zur vorigen Seite (Alt+Links)"));
    forward_ =
        bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("Vor"));
    forward_->setObjectName(QStringLiteral("forward"));
    forward_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    forward_->setToolTip(QStringLiteral("Vor zur nächsten Seite (Alt+Rechts)"));
    // The window context lets the keys work wherever the focus is in this window. Both actions
    // start disabled, as there is no history yet; the browser's signals switch them from then on.
    for (QAction* a : {back_, forward_}) {
        a->setShortcutContext(Qt::WindowShortcut);
        a->setEnabled(false);
    }
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    // A link followed inside the window reports itself as a change of the history.
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] { followTitle(); });
    connect(browser_, &QTextBrowser::historyChanged, this, [this] { followTitle(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);
    resize(900, 700);
}

void QtHelpWindow::followTitle() {
    // Only the file name counts, without folder or section: a link to instructions.md#start looks
    // up instructions.md.
    const QString file = browser_->source().fileName();
    if (std::optional<HelpPage> page = helpPageOfFile(toUtf8(file))) {
        setWindowTitle(QString::fromUtf8(page->title));
        return;
    }
    // A page without an item of its own: its first heading names it.
    for (QTextBlock b = browser_->document()->begin(); b.isValid(); b = b.next())
        if (b.blockFormat().headingLevel() > 0) {
            setWindowTitle(b.text());
            return;
        }
    // Reached when the document has no heading at all, for instance because the file could not be
    // read.
    setWindowTitle(file);
}

void QtHelpWindow::showPage(const QString& path) {
    browser_->setSource(QUrl::fromLocalFile(path));
    // Set here too, so that the title does not depend on the browser reporting a change.
    followTitle();
    show();
    raise();
    activateWindow();
}

QString QtHelpWindow::docsFolder() {
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/zoksim/docs"),
        QStringLiteral(ZOK_SOURCE_DOCS),
    };
    // The first folder that holds instructions.md wins, so installed pages go before those in the
    // sources. The canonical path takes the "/.." out of the first candidate.
    for (const QString& folder : candidates)
        if (QFileInfo::exists(folder + QStringLiteral("/instructions.md")))
            return QFileInfo(folder).canonicalFilePath();
    return {};
}

} // namespace zok
