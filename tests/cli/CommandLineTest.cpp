// How every command reads its words: help only right after the command (or `help COMMAND`),
// `--` before operands that begin with a dash, options and their values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"

namespace fs = std::filesystem;

namespace {

struct LineCase {
    const char* args;
    int code;
    const char* out; // a part of standard output; "" for none at all
    const char* err; // a part of standard error; "" for none at all
};

TEST(CommandLine, HelpOnlyRightAfterTheCommandAndDashesAfterDoubleDash) {
    zok::test::ScratchDir dir;
    const std::string program = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\n"
                                "LD E0.0\n= A0.0\nEND_ORGANIZATION_BLOCK\n";
    dir.write("p.awl", program);
    dir.write("-dash.awl", program);
    dir.write("s.zok", "test a\npass\nexpect A0.0 0\n");
    const char* summary = "zoksim-cli COMMAND --help";
    const char* runPage = "SCRIPT COMMANDS";
    const char* gradePage =
        "zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [--csv FILE] [--html DIR]";
    const std::vector<LineCase> cases = {
        // the summary and the pages
        {"--help", 0, summary, ""},
        {"-h", 0, summary, ""},
        {"help", 0, summary, ""},
        {"help run", 0, runPage, ""},
        {"--help grade", 0, gradePage, ""},
        {"check --help", 0, "zoksim-cli check PROGRAM.awl", ""},
        {"run -h", 0, runPage, ""},
        {"ladder --help", 0, "zoksim-cli ladder PROGRAM.awl [--svg FILE]", ""},
        {"grade --help", 0, gradePage, ""},
        // a word that is no command has no page
        {"bogus --help", 2, "", "zoksim-cli: unknown command 'bogus'"},
        {"help bogus", 2, "", "zoksim-cli: unknown command 'bogus'"},
        {"help run grade", 2, "", "usage: zoksim-cli help [COMMAND]"},
        // anywhere else --help is an unknown option, or the value of one
        {"ladder p.awl --help", 2, "", "usage: zoksim-cli ladder"},
        {"check p.awl -h", 2, "", "usage: zoksim-cli check"},
        {"run p.awl s.zok --help", 2, "", "usage: zoksim-cli run"},
        {"grade s.zok p.awl --help", 2, "", "usage: zoksim-cli grade"},
        {"run p.awl s.zok --junit --help", 0, "1 passed, 0 failed", ""},
        // -- ends the options
        {"check -dash.awl", 2, "", "usage: zoksim-cli check"},
        {"check -- -dash.awl", 0, "-dash.awl: OK", ""},
        {"run -- -dash.awl", 0, "AB0=0 AB1=0", ""},
        {"run --junit r.xml -- -dash.awl s.zok", 0, "1 passed, 0 failed", ""},
        {"ladder -- -dash.awl", 0, "Network 1 (MAIN): ", ""},
        {"grade -j1 -- s.zok -dash.awl", 0, "-dash.awl: passed (1 tests)", ""},
        {"run p.awl -- --junit", 2, "", "cannot open script '--junit'"},
        {"run p.awl -- s.zok --", 2, "", "usage: zoksim-cli run"},
        // options: each once, with a value
        {"ladder p.awl --svg", 2, "", "usage: zoksim-cli ladder"},
        {"ladder p.awl --svg a.svg --svg b.svg", 2, "", "usage: zoksim-cli ladder"},
        {"grade -j2 s.zok p.awl", 0, "p.awl: passed (1 tests)", ""},
        {"grade -j x s.zok p.awl", 2, "", "-j takes a number of processes"},
        // a flag takes no value, once
        {"check --warnings p.awl", 0, "p.awl: OK", ""},
        {"check p.awl --warnings --warnings", 2, "", "usage: zoksim-cli check"},
        {"check -- --warnings", 1, "--warnings: File --warnings not found", ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.args);
        const zok::test::CliResult r = zok::test::runCli(c.args, dir.path());
        EXPECT_EQ(r.code, c.code);
        if (*c.out == '\0')
            EXPECT_EQ(r.out, "");
        else
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        if (*c.err == '\0')
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    // An option's value is taken as it stands.
    EXPECT_TRUE(fs::exists(dir.path() / "--help"));
    EXPECT_TRUE(fs::exists(dir.path() / "r.xml"));
}

} // namespace
