/*
 * Holds the tables behind the menus, the ladder view and the keyboard against each other, so that
 * an id, a key or a text changed in one place alone fails here. The tests walk accelerators() and
 * menus(), find an item through item(), and feed strokes back through acceleratorCommand().
 * Specified ids reach up to cmdCPUView, added ones start at 120, and both the id check and the
 * layout check rest on that split.
 */
#include "app/CommandTable.h"

#include <gtest/gtest.h>

#include <string>

namespace zok {
namespace {

// Returns the first item with this id, menus before the ladder view's items, or null if neither
// has it.
const MenuItem* item(int command) {
    for (const Menu& m : menus())
        for (const MenuItem& i : m.items)
            if (i.command == command) return &i;
    for (const MenuItem& i : ladderViewItems())
        if (i.command == command) return &i;
    return nullptr;
}

// The key a menu text names after its tab must be the key that sends its command.
TEST(CommandTableTest, EveryKeyIsTheOneItsMenuItemNames) {
    for (const Accelerator& a : accelerators()) {
        const MenuItem* i = item(a.command);
        // Ends the test on a missing item, because the pointer is dereferenced next.
        ASSERT_NE(i, nullptr) << a.command;
        std::string text = i->text;
        // A function key number takes precedence over the character: {0, 11} gives "F11", {'E', 0,
        // true} gives "Strg+E".
        std::string name = a.key.functionKey != 0   ? "F" + std::to_string(a.key.functionKey)
                           : a.key.character == ' ' ? "SPACE"
                                                    : std::string(1, a.key.character);
        if (a.key.ctrl) name = "Strg+" + name;
        // The tab is part of the comparison, so a text ending in "Strg+F3" does not pass for plain
        // "F3".
        EXPECT_TRUE(text.ends_with("\t" + name)) << text;
        EXPECT_EQ(acceleratorCommand(a.key), a.command) << text;
    }
    EXPECT_EQ(acceleratorCommand({0, 11}), cmdVariableTable);
    EXPECT_EQ(acceleratorCommand({'E', 0, true}), cmdPowerFlow);
    EXPECT_EQ(acceleratorCommand({'a', 0}), std::nullopt);
    EXPECT_EQ(acceleratorCommand({'-', 3}), cmdLoad) << "a function key is matched on its number";
}

TEST(CommandTableTest, CtrlStrokesAndPlainOnesNeverMatchEachOther) {
    EXPECT_EQ(acceleratorCommand({'R', 0, true}), cmdReload);
    EXPECT_EQ(acceleratorCommand({'R', 0}), std::nullopt);
    EXPECT_EQ(acceleratorCommand({0, 3, true}), std::nullopt) << "Ctrl+F3 is not F3";
    EXPECT_EQ(acceleratorCommand({' ', 0, true}), std::nullopt);
    EXPECT_EQ(acceleratorCommand({'+', 0, true}), std::nullopt);
}

TEST(CommandTableTest, AddedCommandsTakeNoSpecifiedIdOrKey) {
    for (const Accelerator& a : accelerators())
        EXPECT_TRUE(a.command <= cmdCPUView || a.key.ctrl || a.key.functionKey == 11) << a.command;
    for (const Menu& m : menus())
        for (const MenuItem& i : m.items)
            EXPECT_TRUE(i.command == 0 || i.command <= cmdCPUView || i.command >= 120) << i.text;
}

TEST(CommandTableTest, MenusHoldEveryCommandOnceInOrder) {
    // The specified items; added ones may stand between them.
    std::vector<std::string> layout;
    // Separators have command 0 and pass the filter too, which is why "&Hilfe", whose other items
    // are all added ones, still shows a "-".
    for (const Menu& m : menus()) {
        std::string line = m.title;
        for (const MenuItem& i : m.items)
            if (i.command <= cmdCPUView)
                line += " " + (i.command == 0 ? std::string("-") : std::to_string(i.command));
        layout.push_back(line);
    }
    EXPECT_EQ(layout, (std::vector<std::string>{"&Datei 101 - 108 116 117 - 103",
                                                "&Timer 102 104 110 - 111 112 113 114 115",
                                                "&Run 105 106 107 - 109", "&Hilfe -"}));
}

} // namespace
} // namespace zok
