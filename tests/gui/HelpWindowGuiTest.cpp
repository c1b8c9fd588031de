#include <QTextBrowser>

#include "GuiFixture.h"
#include "app/qt/QtHelpWindow.h"

namespace zok::test {
namespace {

class HelpWindowGuiTest : public GuiTest {
protected:
    QtHelpWindow* helpWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* help = qobject_cast<QtHelpWindow*>(w); help && help->isVisible()) return help;
        return nullptr;
    }
};

TEST_F(HelpWindowGuiTest, CtrlDigitsShowThePagesInOneWindow) {
    ASSERT_FALSE(QtHelpWindow::docsFolder().isEmpty()) << "the build finds the sources' docs/";
    QTest::keyClick(&window.panel(), Qt::Key_2, Qt::ControlModifier);
    QtHelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Anlage und Belegung");
    const QString text = help->browser().toPlainText();
    EXPECT_TRUE(text.contains("The plant and its I/O map")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("carriage at the bottom end")) << "the tables are rendered";

    window.logic().command(cmdHelpInstructions);
    EXPECT_EQ(helpWindow(), help) << "one help window, reused";
    EXPECT_EQ(help->windowTitle(), QString::fromUtf8("Befehlsübersicht"));
    EXPECT_TRUE(help->browser().toPlainText().contains("TONR"));
    EXPECT_EQ(window.logic().runFlag, 0) << "help changes nothing of the run";
}

TEST_F(HelpWindowGuiTest, CtrlFourShowsTheEditorsPage) {
    QTest::keyClick(&window.panel(), Qt::Key_4, Qt::ControlModifier);
    QtHelpWindow* help = helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), "Editoren");
    const QString text = help->browser().toPlainText();
    EXPECT_TRUE(text.contains("zoksim-cli lsp")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("vim.lsp.start_client")) << "the page is rendered whole";
}

} // namespace
} // namespace zok::test
