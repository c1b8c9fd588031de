#include <gtest/gtest.h>

#include <string>

#include "cli/CliRun.h"
#include "cli/Commands.h"

namespace {

// Each page a user can ask for, both ways, is the one its row holds; the usage names every
// listed command and none of the workers.
TEST(CliCommandTable, EveryRowIsReachedAsTheUsageNamesIt) {
    const zok::test::CliResult usage = zok::test::runCli("--help");
    EXPECT_EQ(usage.code, 0);
    EXPECT_EQ(usage.out, zok::cli::usageText());
    int pages = 0;
    for (const zok::cli::CliCommand& command : zok::cli::commands()) {
        const std::string name = command.name;
        SCOPED_TRACE(name);
        EXPECT_EQ(zok::cli::findCommand(name), &command);
        if (command.synopsis != nullptr)
            EXPECT_NE(usage.out.find(command.synopsis), std::string::npos);
        else
            EXPECT_EQ(usage.out.find(" " + name), std::string::npos);
        const zok::test::CliResult asked = zok::test::runCli("help " + name);
        if (command.help == nullptr) {
            EXPECT_EQ(asked.code, 2);
            EXPECT_EQ(asked.err,
                      "zoksim-cli: unknown command '" + name + "' (see zoksim-cli --help)\n");
            continue;
        }
        ++pages;
        EXPECT_EQ(asked.code, 0);
        EXPECT_EQ(asked.out, command.help);
        EXPECT_EQ(zok::test::runCli(name + " -h").out, command.help);
    }
    EXPECT_EQ(pages, 6);
    EXPECT_EQ(zok::cli::findCommand("nope"), nullptr);
}

} // namespace
