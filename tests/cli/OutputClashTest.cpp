// No output of a command may land on one of its inputs: its programs, its script, the programs
// a `load` line names, or another of its outputs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"

namespace fs = std::filesystem;
using zok::test::readFile;

namespace {

const char* const program = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\n"
                            "LD E0.0\n= A0.0\nEND_ORGANIZATION_BLOCK\n";
const char* const script = "test a\npass\nexpect A0.0 0\n";

// ARGS may bring their own standard input (`<s.zok`); otherwise it is empty.
zok::test::CliResult cli(const std::string& args, const fs::path& dir) {
    const std::string command = "cd '" + dir.string() + "' && '" ZOK_CLI "' </dev/null " + args +
                                " >'" + (dir / ".out").string() + "' 2>'" +
                                (dir / ".err").string() + "'";
    const int status = std::system(command.c_str());
    zok::test::CliResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(dir / ".out");
    r.err = readFile(dir / ".err");
    return r;
}

struct ClashCase {
    const char* args; // in the scratch folder, with its files p.awl, q.awl, s.zok
    const char* out;
    const char* err;
    int code;
};

TEST(OutputClash, IsRefusedAndLeavesEveryInputAsItWas) {
    zok::test::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    const std::vector<ClashCase> cases = {
        {"run p.awl s.zok --junit p.awl", "",
         "zoksim-cli: refusing to write --junit over the input 'p.awl'\n", 2},
        {"run p.awl s.zok --csv s.zok", "",
         "zoksim-cli: refusing to write --csv over the input 's.zok'\n", 2},
        {"run p.awl s.zok --vcd ./sub/../p.awl", "",
         "zoksim-cli: refusing to write --vcd over the input 'p.awl'\n", 2},
        {"run p.awl s.zok --junit link.awl", "",
         "zoksim-cli: refusing to write --junit over the input 'p.awl'\n", 2},
        {"run p.awl s.zok --junit hard.awl", "",
         "zoksim-cli: refusing to write --junit over the input 'p.awl'\n", 2},
        {"run p.awl - --junit s.zok <s.zok", "",
         "zoksim-cli: refusing to write --junit over the script on standard input\n", 2},
        {"run p.awl s.zok --junit new.xml --csv sub/../new.xml", "",
         "zoksim-cli: refusing to write --csv over the --junit output 'new.xml'\n", 2},
        {"run p.awl s.zok --junit dangling", "",
         "zoksim-cli: refusing to write --junit over the input 'new.awl'\n", 2},
        {"ladder p.awl --svg p.awl", "",
         "zoksim-cli: refusing to write --svg over the input 'p.awl'\n", 2},
        {"grade s.zok p.awl q.awl --junit q.awl", "",
         "zoksim-cli: refusing to write --junit over the input 'q.awl'\n", 2},
        {"grade s.zok p.awl --junit s.zok", "",
         "zoksim-cli: refusing to write --junit over the input 's.zok'\n", 2},
        // found on a script line as it is reached: a bad line
        {"run q.awl ladder_q.zok", "",
         "line 2: refusing to write the ladder over the input 'q.awl'\n", 2},
        {"run p.awl load_ladder.zok", "",
         "line 3: refusing to write the ladder over the input 'q.awl'\n", 2},
        {"run p.awl load_out.zok --junit out.xml", "",
         "line 1: refusing to load the --junit output 'out.xml'\n", 2},
        // every program of a grade is an input of every run
        {"grade ladder_q.zok p.awl q.awl -j1",
         "p.awl: script error: line 2: refusing to write the ladder over the input 'q.awl'\n"
         "q.awl: script error: line 2: refusing to write the ladder over the input 'q.awl'\n"
         "0 passed, 2 failed\n",
         "", 2},
        {"grade load_out.zok p.awl --junit out.xml",
         "p.awl: script error: line 1: refusing to load the --junit output 'out.xml'\n"
         "0 passed, 1 failed\n",
         "", 2},
        // devices are written in place, never over anything
        {"run p.awl s.zok --junit /dev/null --csv /dev/null", "1 passed, 0 failed\n", "", 0},
    };
    for (const ClashCase& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(dir);
        fs::create_directories(dir / "sub");
        scratch.write("p.awl", program);
        scratch.write("q.awl", program);
        scratch.write("s.zok", script);
        scratch.write("ladder_q.zok", "pass\nladder q.awl\n");
        scratch.write("load_ladder.zok", "pass\nload q.awl\nladder q.awl\n");
        scratch.write("load_out.zok", "load out.xml\n");
        fs::create_symlink("p.awl", dir / "link.awl");
        fs::create_hard_link(dir / "p.awl", dir / "hard.awl");
        fs::create_symlink("new.awl", dir / "dangling");
        // The input that does not exist yet is the file the link would create.
        const std::string args = std::string(c.args) == "run p.awl s.zok --junit dangling"
                                     ? "run new.awl s.zok --junit dangling"
                                     : c.args;
        const zok::test::CliResult r = cli(args, dir);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(readFile(dir / "p.awl"), program);
        EXPECT_EQ(readFile(dir / "q.awl"), program);
        EXPECT_EQ(readFile(dir / "s.zok"), script);
        EXPECT_TRUE(fs::is_symlink(dir / "link.awl"));
        EXPECT_FALSE(fs::exists(dir / "new.xml"));
        EXPECT_FALSE(fs::exists(dir / "new.awl"));
    }
}

// A clash on a script line stops the script as every bad line does: the other outputs are
// written, with the line as the error.
TEST(OutputClash, OnAScriptLineTheOtherOutputsAreWritten) {
    zok::test::ScratchDir scratch;
    scratch.write("p.awl", program);
    scratch.write("s.zok", "test a\npass\nladder r.xml\n");
    const zok::test::CliResult r =
        zok::test::runCli("run p.awl s.zok --junit r.xml", scratch.path());
    EXPECT_EQ(r.err, "line 3: refusing to write the ladder over the --junit output 'r.xml'\n");
    EXPECT_EQ(r.code, 2);
    const std::string junit = readFile(scratch.path() / "r.xml");
    EXPECT_NE(junit.find("<error message=\"line 3: refusing to write the ladder"),
              std::string::npos)
        << junit;
}

} // namespace
