#include "app/CommandTable.h"

#include <gtest/gtest.h>

#include <string>

namespace zok {
namespace {

const MenuItem* item(int command) {
    for (const Menu& m : menus())
        for (const MenuItem& i : m.items)
            if (i.command == command) return &i;
    return nullptr;
}

// The key a menu text names after its tab must be the key that sends its command.
TEST(CommandTableTest, EveryKeyIsTheOneItsMenuItemNames) {
    for (const Accelerator& a : accelerators()) {
        const MenuItem* i = item(a.command);
        ASSERT_NE(i, nullptr) << a.command;
        std::string text = i->text;
        std::string name = a.key.functionKey != 0   ? "F" + std::to_string(a.key.functionKey)
                           : a.key.character == ' ' ? "SPACE"
                                                    : std::string(1, a.key.character);
        EXPECT_TRUE(text.ends_with("\t" + name)) << text;
        EXPECT_EQ(acceleratorCommand(a.key), a.command) << text;
    }
    EXPECT_EQ(acceleratorCommand({0, 11}), std::nullopt);
    EXPECT_EQ(acceleratorCommand({'a', 0}), std::nullopt);
    EXPECT_EQ(acceleratorCommand({'-', 3}), cmdLoad) << "a function key is matched on its number";
}

TEST(CommandTableTest, MenusHoldEveryCommandOnceInOrder) {
    std::vector<std::string> layout;
    for (const Menu& m : menus()) {
        std::string line = m.title;
        for (const MenuItem& i : m.items)
            line += " " + (i.command == 0 ? std::string("-") : std::to_string(i.command));
        layout.push_back(line);
    }
    EXPECT_EQ(layout, (std::vector<std::string>{"&Datei 101 - 108 116 117 - 103",
                                                "&Timer 102 104 110 - 111 112 113 114 115",
                                                "&Run 105 106 107 - 109"}));
}

} // namespace
} // namespace zok
