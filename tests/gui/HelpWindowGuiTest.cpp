/*
 * Opens the help pages by key, menu and link and checks that one window shows them all. The pages
 * are judged by what the browser has rendered: window title, plain text, pictures and the line at
 * the top of the view. Words found only in the German text tell that the right language was
 * loaded. Navigation is followed through a link to a section, then back and forward by button and
 * by keyboard.
 */
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

#include "GuiFixture.h"
#include "app/qt/QtHelpWindow.h"

namespace zok::test {
namespace {

class HelpWindowGuiTest : public GuiTest {
protected:
    // Looks through all top-level widgets of the application and takes the first visible help
    // window, or null. Comparing the returned pointers is how the tests tell a reused window from
    // a new one.
    QtHelpWindow* helpWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* help = qobject_cast<QtHelpWindow*>(w); help && help->isVisible()) return help;
        return nullptr;
    }
    // The first line of the page that the window shows at its top.
    static QString topLine(QTextBrowser& b) {
        // The point is in viewport coordinates, a little inside the corner. The whole block's text
        // is returned, so a heading can be compared in full.
        return b.cursorForPosition(QPoint(4, 4)).block().text();
    }
    // Clicks the link whose target ends with `target`, after bringing it into sight.
    static bool clickLink(QTextBrowser& b, const QString& target) {
        // A block is a paragraph and a fragment a run of equal formatting, so a link is found
        // through the format of its fragment. Plain text has an empty target and is skipped.
        // Returns false when no link matches.
        for (QTextBlock block = b.document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.charFormat().anchorHref().endsWith(target)) continue;
                QTextCursor at(b.document());
                // One past the first character puts the cursor inside the link's text rather than
                // at its edge.
                at.setPosition(f.position() + 1);
                b.setTextCursor(at);
                // Scrolling has to come before cursorRect, whose result is relative to what the
                // viewport shows at that moment. The click goes to the viewport for the same
                // reason.
                b.ensureCursorVisible();
                QTest::mouseClick(b.viewport(), Qt::LeftButton, {}, b.cursorRect(at).center());
                return true;
            }
        return false;
    }
    // The buttons are known by the object name of their default action; those without one are
    // passed over.
    static QToolButton* button(QtHelpWindow& w, const char* name) {
        for (QToolButton* b : w.findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->objectName() == QLatin1String(name))
                return b;
        return nullptr;
    }
};

TEST_F(HelpWindowGuiTest, CtrlDigitsShowThePagesInOneWindow) {
    // Checked first, so that a missing docs folder is reported as such and not as a wrong page
    // text.
    ASSERT_FALSE(QtHelpWindow::docsFolder().isEmpty()) << "the build finds the sources' docs/";
    QTest::keyClick(&window.panel(), Qt::Key_2, Qt::ControlModifier);
    QtHelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Anlage und Belegung");
    const QString text = help->browser().toPlainText();
    EXPECT_TRUE(text.contains("Zwei Wege hinein"))
        << "the German page: " << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("Schlitten am unteren Ende")) << "the tables are rendered";

    // The key goes to the main window's panel again, not to the help window.
    QTest::keyClick(&window.panel(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(helpWindow(), help) << "one help window, reused";
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8("Befehlsübersicht"));
    EXPECT_TRUE(help->browser().toPlainText().contains("TONR"));
    EXPECT_EQ(window.logic().runFlag, 0) << "help changes nothing of the run";
}

// The tutorial comes first in Hilfe; a link to a section opens there, the title follows the
// page, and back and forward go through what was shown.
TEST_F(HelpWindowGuiTest, TheTutorialFirstAndLinksToSectionsWithBackAndForward) {
    QMenu* hilfe = openMenu("&Hilfe");
    ASSERT_NE(hilfe, nullptr);
    // value(0) yields null for an empty menu, where indexing would be out of range.
    QAction* first = hilfe->actions().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "&Erste Schritte\tStrg+0");
    click(hilfe, first);
    QtHelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Erste Schritte");
    QTextBrowser& page = help->browser();
    EXPECT_TRUE(page.toPlainText().contains("Prüfen"))
        << "the German page: " << page.toPlainText().left(200).toStdString();
    // An invalid variant comes back when the picture cannot be loaded, even if the page's text is
    // complete.
    EXPECT_TRUE(
        page.document()
            ->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("../tutorial-kop.png")))
            .isValid())
        << "its pictures are found beside it";

    QToolButton* back = button(*help, "back");
    QToolButton* forward = button(*help, "forward");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    EXPECT_TRUE(back->toolTip().contains("Alt+Links")) << back->toolTip().toStdString();
    EXPECT_TRUE(forward->toolTip().contains("Alt+Rechts")) << forward->toolTip().toStdString();
    EXPECT_FALSE(back->isEnabled()) << "nothing to go back to yet";

    ASSERT_TRUE(clickLink(page, "instructions.md#zeiten-und-zähler"));
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8("Befehlsübersicht"));
    // A scrolled view alone could be any place on the page; the top line then pins it to the
    // section.
    EXPECT_GT(page.verticalScrollBar()->value(), 0);
    EXPECT_EQ(topLine(page), QString::fromUtf8("Zeiten und Zähler")) << "opened at the section";

    ASSERT_TRUE(back->isEnabled());
    // Back is tried with the button here and with Alt+Left below, forward with Alt+Right, so both
    // the mouse and the keyboard are covered.
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(help->windowTitle(), "Erste Schritte");
    EXPECT_TRUE(page.toPlainText().contains("Prüfen"));
    ASSERT_TRUE(forward->isEnabled());
    QTest::keyClick(&page, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8("Befehlsübersicht"));
    // Going forward has to restore the section as well as the page; a history of pages alone would
    // land at the top.
    EXPECT_EQ(topLine(page), QString::fromUtf8("Zeiten und Zähler")) << "forward: the same section";
    QTest::keyClick(&page, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(help->windowTitle(), "Erste Schritte");

    // Ctrl+0 from the main window shows the tutorial in the same window.
    QTest::keyClick(&window.panel(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(help->windowTitle(), "zoksim-cli");
    QTest::keyClick(&window.panel(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(helpWindow(), help);
    EXPECT_EQ(help->windowTitle(), "Erste Schritte");
}

TEST_F(HelpWindowGuiTest, CtrlFourShowsTheEditorsPage) {
    QTest::keyClick(&window.panel(), Qt::Key_4, Qt::ControlModifier);
    QtHelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Editoren");
    const QString text = help->browser().toPlainText();
    // This word marks the German page, while the call checked next is code that reads the same in
    // any language.
    EXPECT_TRUE(text.contains("Sprachserver"))
        << "the German page: " << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("vim.lsp.start_client")) << "the page is rendered whole";
}

} // namespace
} // namespace zok::test
