#include <gtest/gtest.h>

#include <string>

#include "AppFakes.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "sim/Simulation.h"

namespace zok::test {
namespace {

TEST(HelpMenu, IsTheLastMenuWithThreePagesAndTheAboutBox) {
    const Menu& help = menus().back();
    EXPECT_EQ(std::string(help.title), "&Hilfe");
    std::string items;
    for (const MenuItem& i : help.items)
        items +=
            (i.command == 0 ? std::string("-") : std::to_string(i.command) + " " + i.text) + "|";
    EXPECT_EQ(items, "150 &Befehlsübersicht\tStrg+1|151 &Anlage und Belegung\tStrg+2|"
                     "152 &zoksim-cli\tStrg+3|-|153 Über ZOK-&Simulator|");
}

TEST(HelpMenu, CommandsAndCtrlDigitsAskTheShellForThePage) {
    Simulation sim;
    FakeShell shell;
    MainWindow logic(sim, shell);
    EXPECT_TRUE(logic.accelerator({'1', 0, true}));
    EXPECT_TRUE(logic.accelerator({'2', 0, true}));
    EXPECT_TRUE(logic.accelerator({'3', 0, true}));
    EXPECT_FALSE(logic.accelerator({'1', 0, false})) << "a plain 1 stays the switch";
    logic.command(cmdAbout);
    EXPECT_EQ(shell.helpShown,
              (std::vector<int>{cmdHelpInstructions, cmdHelpPlant, cmdHelpCli, cmdAbout}));
    EXPECT_TRUE(logic.isEnabled(cmdHelpPlant));
}

} // namespace
} // namespace zok::test
