/*
 * Checks how writeOutputFile puts contents in place: a regular file is replaced whole or left as
 * it was, links are followed and kept, and devices are written directly. It returns an empty
 * string on success and otherwise the complete error message, which the tests compare word for
 * word. After a write, several tests list the folder to see that no temporary file is left. Two
 * tests go through the command line, for the exit code and for `-` as standard output.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/OutputFile.h"

namespace fs = std::filesystem;
using zok::cli::writeOutputFile;
using zok::test::readFile;

namespace {

// Only the target itself may be in the folder afterwards: no temporary file stays behind.
std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // The directory iterator gives no fixed order, so the names are sorted to compare them with a
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(OutputFileTest, WritesAndReplacesWhole) {
    zok::test::ScratchDir scratch;
    const fs::path target = scratch.path() / "out.txt";
    EXPECT_EQ(writeOutputFile(target.string(), "first\n"), "");
    EXPECT_EQ(readFile(target), "first\n");
    // Mode 0640 differs from the 0644 a new file gets under the common umask 022, so the check
    // below shows that the replacement took over the old mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(writeOutputFile(target.string(), "second\n"), "");
    EXPECT_EQ(readFile(target), "second\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{"out.txt"});

    // A link keeps pointing at the file it names, which gets the new contents.
    fs::create_symlink("out.txt", scratch.path() / "link.txt");
    EXPECT_EQ(writeOutputFile((scratch.path() / "link.txt").string(), "third\n"), "");
    EXPECT_TRUE(fs::is_symlink(scratch.path() / "link.txt"));
    EXPECT_EQ(readFile(target), "third\n");
}

// A link that names no file yet gets its file; a loop is an error, never replaced.
TEST(OutputFileTest, DanglingLinksCreateTheirFileLoopsAreRefused) {
    zok::test::ScratchDir scratch;
    const fs::path& dir = scratch.path();
    fs::create_directory(dir / "sub");
    // A relative link target counts from the link's own folder. Writing to chain.svg thus goes
    // through dangling.svg to sub/target.svg, and the file has to appear in sub.
    fs::create_symlink("sub/target.svg", dir / "dangling.svg");
    fs::create_symlink("dangling.svg", dir / "chain.svg");
    EXPECT_EQ(writeOutputFile((dir / "chain.svg").string(), "x\n"), "");
    EXPECT_TRUE(fs::is_symlink(dir / "chain.svg"));
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.svg"));
    EXPECT_EQ(readFile(dir / "sub" / "target.svg"), "x\n");
    EXPECT_EQ(entries(dir / "sub"), std::vector<std::string>{"target.svg"});

    // Two links that name each other, and one that names itself: following them never reaches a
    // file.
    fs::create_symlink("loop2", dir / "loop1");
    fs::create_symlink("loop1", dir / "loop2");
    fs::create_symlink("self", dir / "self");
    for (const char* name : {"loop1", "self"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        EXPECT_EQ(writeOutputFile(path, "y"),
                  "zoksim-cli: cannot write '" + path + "': Too many levels of symbolic links");
        EXPECT_TRUE(fs::is_symlink(dir / name));
    }
    // The script comes from standard input, so the JUnit file is the only thing that can fail. Its
    // message has the path as it was typed, and the exit code is 2 although the script itself is
    // fine.
    const zok::test::CliResult run =
        zok::test::runCli("run '" ZOK_FIXTURES "/scripts/lamp.awl' - --junit loop1", dir, "pass\n");
    EXPECT_EQ(run.err, "zoksim-cli: cannot write 'loop1': Too many levels of symbolic links\n");
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(fs::is_symlink(dir / "loop1"));
}

TEST(OutputFileTest, FailuresNameThePathAndTheReason) {
    zok::test::ScratchDir scratch;
    // The folder `no` does not exist, and writing does not create it.
    const std::string missing = (scratch.path() / "no" / "x.svg").string();
    EXPECT_EQ(writeOutputFile(missing, "x"),
              "zoksim-cli: cannot write '" + missing + "': No such file or directory");
    // A device is written in place, never replaced.
    EXPECT_EQ(writeOutputFile("/dev/full", "x"),
              "zoksim-cli: cannot write '/dev/full': No space left on device");
    // Had the write renamed a temporary file over it, this would now be a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_EQ(writeOutputFile("/dev/null", "x"), "");
}

// The file size limit makes the kernel refuse writes as a full disk would.
TEST(OutputFileTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    zok::test::ScratchDir scratch;
    const fs::path target = scratch.path() / "out.svg";
    ASSERT_EQ(writeOutputFile(target.string(), "old"), "");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit goes down. The hard one stays, so the old value can be set again without
    // privileges.
    rlimit small = old;
    small.rlim_cur = 1000;
    // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 5000 bytes against a limit of 1000: the failure comes when part of the contents may already
    // be written, so a target written in place would have lost its `old`.
    const std::string error = writeOutputFile(target.string(), std::string(5000, 'x'));
    // Limit and handler are put back before the checks, so that a failing check can still write
    // its report.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, "zoksim-cli: cannot write '" + target.string() + "': File too large");
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(entries(scratch.path()), std::vector<std::string>{"out.svg"});
}

TEST(OutputFileTest, AReadOnlyFolderIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root may write into a read-only folder";
    zok::test::ScratchDir scratch;
    const fs::path dir = scratch.path() / "ro";
    fs::create_directory(dir);
    // Reading and entering the folder stay allowed; only creating a file in it is refused.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string target = (dir / "x.svg").string();
    EXPECT_EQ(writeOutputFile(target, "x"),
              "zoksim-cli: cannot write '" + target + "': Permission denied");
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(OutputFileTest, LadderSvgToStandardOutput) {
    zok::test::ScratchDir scratch;
    const fs::path program =
        scratch.write("p.awl", "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\n"
                               "LD E0.0\n= A0.0\nEND_ORGANIZATION_BLOCK\n");
    // Both runs draw the same program, once into a file and once to standard output, and must give
    // the same bytes.
    const zok::test::CliResult toFile =
        zok::test::runCli("ladder '" + program.string() + "' --svg p.svg", scratch.path());
    const zok::test::CliResult toOut =
        zok::test::runCli("ladder '" + program.string() + "' --svg -", scratch.path());
    EXPECT_EQ(toOut.code, 0);
    EXPECT_EQ(toOut.out, readFile(scratch.path() / "p.svg"));
    // `-` must not be taken as a file name.
    EXPECT_FALSE(fs::exists(scratch.path() / "-"));
}

} // namespace
