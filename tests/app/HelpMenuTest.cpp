/*
 * Follows the help menu from its items and Ctrl digits through the main window to the page the
 * shell is asked to show, and checks the lookups in between: command to page, file to page, and
 * heading to link anchor. The menu texts serve as the reference for the page titles, so renaming
 * one side alone fails. The last test loads two faulty programs to see when the error box adds a
 * line of help.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "AppFakes.h"
#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "sim/Simulation.h"

namespace zok::test {
namespace {

TEST(HelpMenu, IsTheLastMenuWithTheTutorialFirstThenThePagesAndTheAboutBox) {
    const Menu& help = menus().back();
    EXPECT_EQ(std::string(help.title), "&Hilfe");
    // Joined into one string, so that order, ids, texts and keys are compared at once; a separator
    // shows as "-".
    std::string items;
    for (const MenuItem& i : help.items)
        items +=
            (i.command == 0 ? std::string("-") : std::to_string(i.command) + " " + i.text) + "|";
    EXPECT_EQ(items, "154 &Erste Schritte\tStrg+0|150 &Befehlsübersicht\tStrg+1|151 &Anlage und "
                     "Belegung\tStrg+2|"
                     "152 &zoksim-cli\tStrg+3|155 &Editoren\tStrg+4|158 &Störungen|-|"
                     "153 Über ZOK-&Simulator|");
}

TEST(HelpMenu, CommandsAndCtrlDigitsAskTheShellForThePage) {
    Simulation sim;
    FakeShell shell;
    MainWindow logic(sim, shell);
    EXPECT_TRUE(logic.accelerator({'0', 0, true}));
    EXPECT_TRUE(logic.accelerator({'1', 0, true}));
    EXPECT_TRUE(logic.accelerator({'2', 0, true}));
    EXPECT_TRUE(logic.accelerator({'3', 0, true}));
    EXPECT_TRUE(logic.accelerator({'4', 0, true}));
    EXPECT_FALSE(logic.accelerator({'1', 0, false})) << "a plain 1 stays the switch";
    logic.command(cmdAbout);
    // The list keeps the order of the calls. The about box takes the same route through the shell
    // although it has no page.
    EXPECT_EQ(shell.helpShown, (std::vector<int>{cmdHelpTutorial, cmdHelpInstructions, cmdHelpPlant,
                                                 cmdHelpCli, cmdHelpEditors, cmdAbout}));
    EXPECT_TRUE(logic.isEnabled(cmdHelpPlant));
}

// Each page's window is titled as its menu item reads, and no two items open the same file.
TEST(HelpMenu, EachPageIsTitledAsItsItemAndHasAFileOfItsOwn) {
    std::vector<std::string> files;
    for (const MenuItem& i : menus().back().items) {
        // Separators and the about box have no help page, so they would fail the assertion below.
        if (i.command == 0 || i.command == cmdAbout) continue;
        const std::optional<HelpPage> page = helpPage(i.command);
        ASSERT_TRUE(page) << i.text;
        std::string item = i.text;
        // Leaves the bare title: "&Editoren\tStrg+4" becomes "Editoren". A text without a tab,
        // such as "&Störungen", is kept whole because find() then returns npos.
        item = item.substr(0, item.find('\t'));
        std::erase(item, '&');
        EXPECT_EQ(page->title, item);
        // Counted before this file is added, so anything but 0 means an earlier item opens it too.
        EXPECT_EQ(std::count(files.begin(), files.end(), page->file), 0) << page->file;
        files.emplace_back(page->file);
    }
    EXPECT_EQ(files, (std::vector<std::string>{"tutorial.md", "instructions.md", "plant.md",
                                               "zoksim-cli.md", "editors.md", "faults.md"}))
        << "every page of docs/, the tutorial first";
    EXPECT_FALSE(helpPage(cmdAbout));
    EXPECT_EQ(std::string(helpPageOfFile("tutorial.md")->title), "Erste Schritte");
    EXPECT_FALSE(helpPageOfFile("README.md"));
}

// The names the pages' links give their sections.
TEST(HelpMenu, HeadingAnchorsAreTheNamesLinksUse) {
    // Letters become lower case, Ü included, spaces become hyphens, and brackets, quotes, dots,
    // colons and backticks drop out. Underscores and hyphens stay, so in "a_b -c" the space and
    // the hyphen give two hyphens in a row.
    const std::pair<const char*, const char*> cases[] = {
        {"Timers and counters", "timers-and-counters"},
        {"Special memory bits (SM)", "special-memory-bits-sm"},
        {"2. Check it", "2-check-it"},
        {"Instruction reference (\"Befehlsübersicht\")", "instruction-reference-befehlsübersicht"},
        {"Übung: `TON` und Ölstand", "übung-ton-und-ölstand"},
        {"a_b -c", "a_b--c"},
        {"", ""},
    };
    for (auto [heading, anchor] : cases)
        EXPECT_EQ(headingAnchor(heading), anchor) << heading;
}

// The error box shows the message as specified, and one line of help below it where it has one.
TEST(ErrorBoxHint, FollowsTheMessageOnALineOfItsOwn) {
    Simulation sim;
    FakeShell shell;
    MainWindow logic(sim, shell);
    // T5 lies in the range T0..T31 that the hint names for TONR, so TON on it is refused with a
    // hint. The second program fails on the name TONX, for which there is none.
    const TempProgram tonr(program({"LD E0.0\nTON T5 30"}));
    logic.loadProgram(tonr.path());
    const TempProgram missing(program({"LD E0.0\n= A0.0", "LD E0.0\nTONX T37 30"}));
    logic.loadProgram(missing.path());
    // Both loads must have failed with one box each, because the checks below pick the messages by
    // load order.
    ASSERT_EQ(shell.errors.size(), 2u);
    EXPECT_EQ(shell.errors[0], "Fehler beim einlesen nahe Zeile 6: Der ausgewählte Zähler "
                               "unterstützt nur die Funktion TONR\nHinweis: TON nimmt die Timer "
                               "T32..T63 und T96..T127 (TONR: T0..T31 und T64..T95).");
    EXPECT_EQ(shell.errors[1].find('\n'), std::string::npos) << "no hint, no extra line";
}

} // namespace
} // namespace zok::test
