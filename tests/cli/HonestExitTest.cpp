/*
 * Runs zoksim-cli under broken outputs, unreadable or overlong scripts, missing files and limits
 * on memory and file size, and compares exit code, standard output and standard error. The fixture
 * puts a small program into a fresh scratch folder, and sh() runs one command line there and
 * returns both streams. The broken pipe test starts its own shell, because sh() sends standard
 * output to a file.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"

// Every way zoksim-cli can fail to do its work shows in its exit code and on stderr, so that
// scripts and CI jobs that read only the exit code are not misled.

namespace fs = std::filesystem;
using zok::test::readFile;
using namespace std::string_literals;

namespace {

const char* const lampProgram = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\n"
                                "LD E0.0\n= A0.0\nEND_ORGANIZATION_BLOCK\n";

struct Shell {
    int code;
    std::string out;
    std::string err;
};

class HonestExit : public ::testing::Test {
protected:
    // Runs COMMAND in the scratch folder with `cli` standing for zoksim-cli; standard output goes
    // to the file `out` unless COMMAND sends it elsewhere.
    Shell sh(const std::string& command) {
        // cli is a shell function, and "$@" passes its arguments on unsplit. The 2>err at the end
        // belongs to the last command of the line only, so a command made of several steps must be
        // grouped in parentheses to have its messages caught.
        const std::string line =
            "cd '" + dir.string() + "' && cli() { '" ZOK_CLI "' \"$@\"; } && " + command + " 2>err";
        // The redirection to out stands outside the inner shell, so a >/dev/full or >&- within the
        // command takes precedence over it.
        const int status =
            std::system(("sh -c '" + quoted(line) + "' >'" + (dir / "out").string() + "'").c_str());
        Shell r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir / "out"),
                readFile(dir / "err")};
        // Removed so that tests that list the folder do not find it; err stays and therefore
        // appears in their expected lists.
        fs::remove(dir / "out");
        return r;
    }
    // Makes text fit between single quotes: a quote inside closes the string, adds an escaped
    // quote and opens it again, so it's becomes it'\''s.
    static std::string quoted(const std::string& s) {
        std::string q;
        for (char c : s)
            q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q;
    }
    void SetUp() override { scratch.write("p.awl", lampProgram); }

    zok::test::ScratchDir scratch;
    // Refers to scratch, which must be declared first because members are initialised in the order
    // of declaration.
    const fs::path& dir = scratch.path();
};

TEST_F(HonestExit, UnwritableStandardOutput) {
    scratch.write("s.zok", "print MB0\n");
    // Writes to /dev/full fail with "No space left on device". The missing program is in the list
    // because its own exit code would be 1; the lost output must win and give 2.
    for (const std::string command :
         {"cli check p.awl", "cli check missing.awl", "cli run p.awl", "cli run p.awl s.zok",
          "cli ladder p.awl", "cli ladder p.awl --svg -", "cli --help", "cli grade s.zok p.awl",
          "cli grade s.zok p.awl p.awl -j2"}) {
        SCOPED_TRACE(command);
        const Shell full = sh(command + " >/dev/full");
        EXPECT_EQ(full.code, 2);
        EXPECT_EQ(full.err, "zoksim-cli: cannot write standard output: No space left on device\n");
    }
    const Shell closed = sh("cli check p.awl >&-");
    EXPECT_EQ(closed.code, 2);
    EXPECT_EQ(closed.err, "zoksim-cli: cannot write standard output: Bad file descriptor\n");
    // Nothing written to a closed output is nothing lost.
    scratch.write("quiet.zok", "pass\n");
    EXPECT_EQ(sh("cli run p.awl quiet.zok >&-").code, 0);
}

// A reader that has gone away, with SIGPIPE ignored as a shell's `trap '' PIPE` leaves it: the
// reason is the broken pipe, not an input/output error.
TEST_F(HonestExit, AStandardOutputNoOneReadsSaysBrokenPipe) {
    scratch.write("s.zok", "print MB0\n");
    std::string big = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
    for (int n = 1; n <= 200; ++n)
        big += "NETWORK " + std::to_string(n) + "\nLD E0.0\n= A0.0\n";
    scratch.write("big.awl", big + "END_ORGANIZATION_BLOCK\n");
    for (const std::string command :
         {"cli check p.awl", "cli run p.awl s.zok", "cli ladder big.awl", "cli --help",
          "cli grade s.zok p.awl p.awl"}) {
        SCOPED_TRACE(command);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // Closing the only read end before the child starts makes its first write fail for
        // certain. As the shell's ignored SIGPIPE is inherited by the programs it starts, the
        // write returns an error instead of killing zoksim-cli.
        close(ends[0]);
        const std::string line = "trap '' PIPE; cd '" + dir.string() +
                                 "' && cli() { '" ZOK_CLI "' \"$@\"; } && " + command + " 2>err";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(
            posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_EQ(readFile(dir / "err"), "zoksim-cli: cannot write standard output: Broken pipe\n");
    }
}

TEST_F(HonestExit, ScriptsThatCannotBeReadToTheirEnd) {
    // 2^20 = 1048576 bytes is the longest line allowed. In long_ok.zok the # and 1048575
    // characters reach it exactly; in too_long.zok the # comes on top of the full megabyte and
    // exceeds it by one.
    const std::string megabyte(std::size_t{1} << 20, 'x');
    scratch.write("long_ok.zok", "print MB0\n#" + megabyte.substr(1) + "\nprint MB1\n");
    scratch.write("too_long.zok", "print MB0\n#" + megabyte + "\nprint MB1\n");
    // The s suffix keeps the bytes after the NUL; as a plain literal the string would end there.
    scratch.write("nul.zok", "print MB0\nprint MB1\0 MB2\nprint MB3\n"s);
    scratch.write("poke_nul.zok", "poke MB0 5\0garbage\n"s);
    scratch.write("nul_comment.zok", "# a\0b\n"s);
    struct Case {
        std::string script;
        std::string out;
        std::string err;
        int code;
    };
    // Lines before the faulty one have already run, which is why MB0=0 still appears. /dev/zero
    // has no newline and no end, so only the length limit stops the reading. /proc/self/mem and
    // the folder on standard input open without trouble and fail at the first read.
    const Case cases[] = {
        {"long_ok.zok", "MB0=0\nMB1=0\n", "", 0},
        {"too_long.zok", "MB0=0\n", "line 2: the line is longer than 1048576 bytes\n", 2},
        {"/dev/zero", "", "line 1: the line is longer than 1048576 bytes\n", 2},
        {"/proc/self/mem", "", "line 1: cannot read the script: Input/output error\n", 2},
        {"- <.", "", "line 1: cannot read the script: Is a directory\n", 2},
        {"nul.zok", "MB0=0\n", "line 2: a NUL byte is not allowed in a script line\n", 2},
        {"poke_nul.zok", "", "line 1: a NUL byte is not allowed in a script line\n", 2},
        {"nul_comment.zok", "", "line 1: a NUL byte is not allowed in a script line\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Shell r = sh("cli run p.awl " + c.script);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.code, c.code);
    }
}

TEST_F(HonestExit, TheSystemsReasonForWhatDidNotOpen) {
    fs::create_directory(dir / "folder");
    scratch.write("loads_missing.zok", "load missing.awl\n");
    const Shell noScript = sh("cli run p.awl missing.zok");
    EXPECT_EQ(noScript.err,
              "zoksim-cli: cannot open script 'missing.zok': No such file or directory\n");
    EXPECT_EQ(noScript.code, 2);
    EXPECT_EQ(sh("cli run p.awl folder").err,
              "zoksim-cli: cannot open script 'folder': Is a directory\n");
    // The loader's own text stays as it is; the reason follows on a line of its own.
    const Shell folder = sh("cli check folder");
    EXPECT_EQ(folder.out, "folder: File folder not found\nIs a directory\n");
    EXPECT_EQ(folder.code, 1);
    // A program that does not load, from the command line or from a script's load, gives exit code
    // 1; a script that does not open gives 2.
    const Shell load = sh("cli run p.awl loads_missing.zok");
    EXPECT_EQ(load.out, "missing.awl: File missing.awl not found\nNo such file or directory\n");
    EXPECT_EQ(load.code, 1);
}

TEST_F(HonestExit, UnreadableFilesSayPermissionDenied) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    scratch.write("locked.zok", "print MB0\n");
    fs::permissions(dir / "locked.zok", fs::perms::none);
    fs::permissions(dir / "p.awl", fs::perms::none);
    // p.awl is locked as well, so this also fixes which fault is reported: that of the script.
    EXPECT_EQ(sh("cli run p.awl locked.zok").err,
              "zoksim-cli: cannot open script 'locked.zok': Permission denied\n");
    EXPECT_EQ(sh("cli check p.awl").out, "p.awl: File p.awl not found\nPermission denied\n");
}

TEST_F(HonestExit, ByteOrderMarkOnlyAtTheStart) {
    const std::string bom = "\xEF\xBB\xBF";
    scratch.write("bom.awl", bom + lampProgram);
    scratch.write("bom.zok", bom + "print MB0\n");
    scratch.write("late_bom.zok", "print MB0\n" + bom + "print MB1\n");
    const Shell program = sh("cli run bom.awl bom.zok");
    EXPECT_EQ(program.out, "MB0=0\n");
    EXPECT_EQ(program.code, 0);
    const Shell late = sh("cli run p.awl late_bom.zok");
    // On a later line the mark is not skipped but becomes part of the command word, so it shows up
    // in the message.
    EXPECT_EQ(late.err, "line 2: unknown command '" + bom + "print'\n");
    EXPECT_EQ(late.code, 2);
}

TEST_F(HonestExit, OutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator does not raise std::bad_alloc";
#else
    // An endless comment makes the scanner's buffer grow until the memory runs out.
    const Shell r =
        sh("(printf //; yes | tr -d \"\\n\") | (ulimit -v 60000; cli check /dev/stdin)");
    // The memory limit is set in the second subshell, so it does not touch the commands that feed
    // the pipe. Exit code 3 sets this apart from wrong input and failed output.
    EXPECT_EQ(r.err, "zoksim-cli: out of memory\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.code, 3);
#endif
}

TEST_F(HonestExit, AnSvgThatCannotBeWrittenWholeLeavesTheOldOne) {
    std::string program = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
    for (int n = 1; n <= 100; ++n)
        program += "NETWORK " + std::to_string(n) + "\nLD E0.0\n= A0.0\n";
    scratch.write("big.awl", program + "END_ORGANIZATION_BLOCK\n");
    scratch.write("old.svg", "old");
    // The file size limit refuses the write as a full disk would.
    const Shell r = sh("(trap '' XFSZ; ulimit -f 8; cli ladder big.awl --svg old.svg)");
    // A write beyond the limit normally ends the process with SIGXFSZ; with the signal ignored it
    // fails with "File too large" instead, which zoksim-cli can report. The 100 networks make the
    // picture larger than the 8 blocks allowed.
    EXPECT_EQ(r.err, "zoksim-cli: cannot write 'old.svg': File too large\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(readFile(dir / "old.svg"), "old");
    std::vector<std::string> names; // no temporary file stays behind
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"big.awl", "err", "old.svg", "p.awl"}));
}

// A trace spooled as the run goes: a disk that fills on the way is reported at the end, and
// the old files stay as they were.
TEST_F(HonestExit, ATraceThatCannotBeWrittenWholeLeavesTheOldFiles) {
    scratch.write("t.zok", "trace E0.0 A0.0 MB0 VW0 T37\npass 20000 step 1\n");
    scratch.write("old.csv", "old");
    scratch.write("old.vcd", "old");
    const Shell r =
        sh("(trap '' XFSZ; ulimit -f 8; cli run p.awl t.zok --csv old.csv --vcd old.vcd)");
    EXPECT_EQ(r.err, "zoksim-cli: cannot write 'old.csv': File too large\n");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(readFile(dir / "old.csv"), "old");
    // One failed output does not hold back the other. 20000 passes fill the CSV past the limit,
    // while a VCD records changes of value, and nothing switches E0.0 here.
    EXPECT_NE(readFile(dir / "old.vcd"), "old"); // small enough, written whole
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"err", "old.csv", "old.vcd", "p.awl", "t.zok"}));
}

} // namespace
