#include "app/qt/QtHelpWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace zok {

QtHelpWindow::QtHelpWindow(const QIcon& icon) : QWidget(nullptr, Qt::Window) {
    setWindowIcon(icon);
    browser_ = new QTextBrowser(this);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(900, 700);
}

void QtHelpWindow::showPage(const QString& path, const QString& title) {
    setWindowTitle(title);
    browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::MarkdownResource);
    show();
    raise();
    activateWindow();
}

QString QtHelpWindow::docsFolder() {
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/doc/zoksim/docs"),
        QStringLiteral(ZOK_SOURCE_DOCS),
    };
    for (const QString& folder : candidates)
        if (QFileInfo::exists(folder + QStringLiteral("/instructions.md")))
            return QFileInfo(folder).canonicalFilePath();
    return {};
}

} // namespace zok
