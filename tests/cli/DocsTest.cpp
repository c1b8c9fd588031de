// The documentation's programs and command examples are run, so that what a reader copies
// from it works: every ```awl block loads, every `$ zoksim-cli ...` line prints what follows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CliRun.h"

namespace fs = std::filesystem;
using zok::test::readFile;
using zok::test::ScratchDir;

namespace {

const fs::path root = fs::path(ZOK_EXAMPLES).parent_path();

// The pages in both languages: docs/ and the German ones in docs/de/.
std::vector<fs::path> pages() {
    std::vector<fs::path> found;
    for (const fs::path& folder : {root / "docs", root / "docs" / "de"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".md") found.push_back(entry.path());
    return found;
}

struct Block {
    std::string info; // the word after the opening fence
    std::string text;
    int line;
};

std::vector<Block> codeBlocks(const fs::path& page) {
    std::istringstream in(readFile(page));
    std::vector<Block> blocks;
    std::string line;
    int number = 0;
    bool inside = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("```", 0) == 0) {
            if (!inside) blocks.push_back({line.substr(3), "", number});
            inside = !inside;
        } else if (inside) {
            blocks.back().text += line + "\n";
        }
    }
    return blocks;
}

// Runs a documented command line in a folder that sees the project's examples/ and docs/, with
// zoksim-cli meaning the built program; standard output and error together, as a terminal
// shows them.
std::string runDocumented(const std::string& command, const ScratchDir& dir) {
    const std::string cli = "'" ZOK_CLI "'";
    const std::string shell = std::regex_replace(command, std::regex("\\bzoksim-cli\\b"), cli);
    const fs::path out = dir.path() / "terminal";
    const std::string full = "cd '" + dir.path().string() + "' && (" + shell + ") >'" +
                             out.string() + "' 2>&1 </dev/null";
    std::system(full.c_str());
    return readFile(out);
}

TEST(Docs, EveryAwlBlockLoads) {
    int checked = 0;
    ScratchDir dir;
    for (const fs::path& page : pages())
        for (const Block& block : codeBlocks(page)) {
            if (block.info != "awl") continue;
            ++checked;
            const fs::path program = dir.write("fragment.awl", block.text);
            const zok::test::CliResult r = zok::test::runCli("check '" + program.string() + "'");
            EXPECT_EQ(r.code, 0) << page.filename() << ":" << block.line << ": " << r.out;
            EXPECT_NE(r.out.find(": OK ("), std::string::npos)
                << page.filename() << ":" << block.line;
        }
    EXPECT_GE(checked, 10);
}

// In a console block, "$ COMMAND" lines are run; the lines up to the next command are what it
// prints, where a line "..." stands for any further output.
std::vector<std::pair<std::string, std::string>> consoleExamples(const Block& block) {
    std::istringstream in(block.text);
    std::vector<std::pair<std::string, std::string>> examples;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("$ ", 0) == 0)
            examples.push_back({line.substr(2), ""});
        else if (!examples.empty())
            examples.back().second += line + "\n";
    }
    return examples;
}

TEST(Docs, EveryCommandExamplePrintsWhatItShows) {
    int run = 0;
    for (const fs::path& page : pages())
        for (const Block& block : codeBlocks(page)) {
            if (block.info != "console") continue;
            for (const auto& [command, shown] : consoleExamples(block)) {
                ScratchDir dir;
                fs::create_directory_symlink(root / "examples", dir.path() / "examples");
                fs::create_directory_symlink(root / "docs", dir.path() / "docs");
                ++run;
                const std::string printed = runDocumented(command, dir);
                const std::size_t elided = shown.find("...\n");
                if (elided == std::string::npos)
                    EXPECT_EQ(printed, shown) << page.filename() << ": $ " << command;
                else
                    EXPECT_EQ(printed.substr(0, elided), shown.substr(0, elided))
                        << page.filename() << ": $ " << command;
            }
        }
    EXPECT_GE(run, 5);
}

// The pages a learner copies from show no output that no example proves: a line of output
// quoted in the text (`line 14: expected ...`, `T32=0:6000`) is one a console example on the
// same page prints, and a plain text block is a script shown as its file holds it.
TEST(Docs, EverySampleOutputIsProvedOnItsPage) {
    const std::regex outputLine("^(line [0-9]+: .*|[A-Za-z][\\w.:]*=\\S+( [A-Za-z][\\w.:]*=\\S+)*|"
                                "[0-9]+ passed, [0-9]+ failed|\\S+: (passed|failed) \\(.*)$");
    const std::regex span("`([^`\n]+)`");
    const std::regex namedFile("`(examples/[^`]+)`:$");
    int quoted = 0, scripts = 0;
    for (const char* name : {"tutorial.md", "zoksim-cli.md", "de/tutorial.md"}) {
        const fs::path page = root / "docs" / name;
        std::string shown;
        for (const Block& block : codeBlocks(page)) {
            if (block.info != "console") continue;
            for (const auto& example : consoleExamples(block))
                shown += example.second;
        }
        // The prose: every line outside the fences.
        std::istringstream in(readFile(page));
        std::string line, previous;
        bool inside = false;
        int number = 0;
        const std::vector<Block> blocks = codeBlocks(page);
        while (std::getline(in, line)) {
            ++number;
            if (line.rfind("```", 0) == 0) {
                if (!inside && line == "```text") {
                    ++scripts;
                    std::smatch file;
                    const auto block =
                        std::find_if(blocks.begin(), blocks.end(),
                                     [&](const Block& b) { return b.line == number; });
                    EXPECT_TRUE(std::regex_search(previous, file, namedFile))
                        << name << ":" << number << ": a text block names no example before it";
                    if (!file.empty() && block != blocks.end()) {
                        EXPECT_EQ(block->text, readFile(root / file[1].str()))
                            << name << ":" << number;
                    }
                }
                inside = !inside;
                continue;
            }
            if (inside) continue;
            if (!line.empty()) previous = line;
            for (auto m = std::sregex_iterator(line.begin(), line.end(), span);
                 m != std::sregex_iterator(); ++m) {
                const std::string sample = (*m)[1];
                if (!std::regex_match(sample, outputLine)) continue;
                ++quoted;
                EXPECT_NE(("\n" + shown).find("\n" + sample + "\n"), std::string::npos)
                    << name << ":" << number << ": `" << sample << "` is printed by no example";
            }
        }
    }
    EXPECT_GE(quoted, 2);
    EXPECT_GE(scripts, 1);
}

} // namespace
