// The learner's pages exist in both languages, and what the two tell as fact cannot differ: the
// tables both share (the instructions, the I/O map) hold the same operands, mnemonics, numbers
// and quoted system texts row for row, and every link of either leads to a page and a heading
// that are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandTable.h"
#include "app/HelpPageLanguage.h"

namespace fs = std::filesystem;

namespace {

const fs::path docs = fs::path(ZOK_EXAMPLES).parent_path() / "docs";
const char* const learnerPages[] = {"tutorial.md", "instructions.md", "plant.md", "editors.md"};

std::string readPage(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The facts of a table row: its `code` spans and "quoted" texts in order, and its numbers (runs
// of digits, so 21.6 and 21,6 are the same number) in any order, as sentences order them.
std::string factsOf(const std::string& row) {
    std::string facts;
    static const std::regex quoted("`[^`]*`|\"[^\"]*\"");
    for (auto m = std::sregex_iterator(row.begin(), row.end(), quoted); m != std::sregex_iterator();
         ++m)
        facts += m->str() + " ";
    std::vector<std::string> numbers;
    static const std::regex digits("[0-9]+");
    const std::string unquoted = std::regex_replace(row, quoted, " ");
    for (auto m = std::sregex_iterator(unquoted.begin(), unquoted.end(), digits);
         m != std::sregex_iterator(); ++m)
        numbers.push_back(m->str());
    std::sort(numbers.begin(), numbers.end());
    for (const std::string& n : numbers)
        facts += n + " ";
    return facts;
}

// Every table's body rows (without the header and its separator), table by table.
std::vector<std::vector<std::string>> tablesOf(const std::string& page) {
    std::vector<std::vector<std::string>> tables;
    bool inTable = false, inFence = false;
    int rowInTable = 0;
    for (const std::string& line : linesOf(page)) {
        if (line.rfind("```", 0) == 0) inFence = !inFence;
        const bool row = !inFence && line.rfind("| ", 0) == 0;
        if (row && !inTable) {
            tables.emplace_back();
            rowInTable = 0;
        }
        inTable = row;
        if (row && rowInTable++ >= 2) tables.back().push_back(line);
    }
    return tables;
}

TEST(DocsLanguages, EveryLearnersPageHasItsGermanPage) {
    for (const char* page : learnerPages) {
        EXPECT_TRUE(fs::exists(docs / page)) << page;
        EXPECT_TRUE(fs::exists(docs / "de" / page)) << "docs/de/" << page;
    }
}

TEST(DocsLanguages, TheSharedTablesTellTheSameFacts) {
    int rows = 0;
    for (const char* page : {"instructions.md", "plant.md"}) {
        const auto english = tablesOf(readPage(docs / page));
        const auto german = tablesOf(readPage(docs / "de" / page));
        ASSERT_EQ(english.size(), german.size()) << page << ": the number of tables";
        for (std::size_t t = 0; t < english.size(); ++t) {
            ASSERT_EQ(english[t].size(), german[t].size())
                << page << ": rows of table " << t + 1 << ", the one after " << english[t].front();
            for (std::size_t r = 0; r < english[t].size(); ++r, ++rows)
                EXPECT_EQ(factsOf(english[t][r]), factsOf(german[t][r]))
                    << page << "\n  en: " << english[t][r] << "\n  de: " << german[t][r];
        }
    }
    EXPECT_GT(rows, 120);
}

// Links between the pages, in both languages: the file is there, and so is the heading an
// anchor names (as the help window makes anchors).
TEST(DocsLanguages, EveryLinkLeadsToAPageAndAHeadingThatExist) {
    static const std::regex link("\\]\\(([^)#]*)(#[^)]*)?\\)");
    int links = 0;
    for (const fs::path& folder : {docs, docs / "de"})
        for (const char* name : learnerPages) {
            const std::string text = readPage(folder / name);
            for (auto m = std::sregex_iterator(text.begin(), text.end(), link);
                 m != std::sregex_iterator(); ++m) {
                const std::string file = (*m)[1], anchor = (*m)[2];
                if (file.find("://") != std::string::npos) continue;
                ++links;
                const fs::path target = file.empty() ? folder / name : folder / file;
                ASSERT_TRUE(fs::exists(target)) << folder / name << ": " << m->str();
                if (anchor.empty() || target.extension() != ".md") continue;
                bool found = false;
                for (const std::string& line : linesOf(readPage(target)))
                    if (line.rfind('#', 0) == 0) {
                        const std::string heading = line.substr(line.find_first_not_of('#'));
                        found = found || "#" + zok::headingAnchor(heading.substr(
                                                   heading.find_first_not_of(' '))) ==
                                             anchor;
                    }
                EXPECT_TRUE(found) << folder / name << ": " << m->str();
            }
        }
    EXPECT_GT(links, 20);
}

// Every page of the menu "Hilfe" opens in either language, from a file that is there; the
// German menu opens the German pages where they exist.
TEST(DocsLanguages, TheHelpMenuOpensThePageOfItsLanguage) {
    const struct {
        int command;
        const char* german;
        const char* english;
    } cases[] = {
        {zok::cmdHelpTutorial, "de/tutorial.md", "tutorial.md"},
        {zok::cmdHelpInstructions, "de/instructions.md", "instructions.md"},
        {zok::cmdHelpPlant, "de/plant.md", "plant.md"},
        {zok::cmdHelpEditors, "de/editors.md", "editors.md"},
        {zok::cmdHelpCli, "zoksim-cli.md", "zoksim-cli.md"}, // in English only
    };
    for (const auto& c : cases) {
        const auto page = zok::helpPage(c.command);
        ASSERT_TRUE(page) << c.german;
        EXPECT_EQ(zok::helpPageFile(*page, zok::Language::German), c.german);
        EXPECT_EQ(zok::helpPageFile(*page, zok::Language::English), c.english);
        EXPECT_TRUE(fs::exists(docs / c.german));
    }
}

} // namespace
