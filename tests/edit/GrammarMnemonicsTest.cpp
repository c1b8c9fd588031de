/*
 * Takes the mnemonic pattern out of the editor's grammar file, splits it into its alternatives and
 * compares them as a set with the mnemonic table. The split is done by hand, so the pattern must
 * keep the fixed head and tail checked here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "instructions/MnemonicTable.h"

namespace {

// The editor's colouring names the mnemonics of the table, no more and no fewer.
TEST(VsCodeGrammar, NamesExactlyTheMnemonicsOfTheTable) {
    std::ifstream file(std::string(ZOK_EXAMPLES) +
                       "/../editors/vscode/syntaxes/awl.tmLanguage.json");
    ASSERT_TRUE(file) << "the grammar file is missing";
    const auto grammar = nlohmann::json::parse(file);
    const std::string match = grammar["repository"]["mnemonic"]["match"];
    const std::string head = "^\\s*(", tail = ")(?=\\s|$)";
    ASSERT_EQ(match.rfind(head, 0), 0u) << match;
    ASSERT_EQ(match.substr(match.size() - tail.size()), tail) << match;
    const std::string alternatives =
        match.substr(head.size(), match.size() - head.size() - tail.size());
    std::set<std::string> inGrammar;
    std::string current;
    // The loop goes one step past the end, because no bar follows the last alternative and it
    // would otherwise not be stored.
    for (std::size_t i = 0; i <= alternatives.size(); ++i) {
        if (i == alternatives.size() || alternatives[i] == '|') {
            inGrammar.insert(current);
            current.clear();
        } else if (alternatives[i] == '\\' && i + 1 < alternatives.size()) {
            current += alternatives[++i];
        } else {
            current += alternatives[i];
        }
    }
    std::set<std::string> inTable;
    for (const zok::MnemonicRow& row : zok::mnemonicTable())
        inTable.insert(row.mnemonic);
    // Sets ignore order and duplicates, so only a name missing on either side fails.
    EXPECT_EQ(inGrammar, inTable);
}

} // namespace
