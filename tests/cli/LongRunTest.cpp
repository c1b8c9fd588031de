// Scripts, traces and pictures far longer than the memory a run may take: they are read and
// written as they go, so a run under a small address-space limit still ends as it should.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/CliRun.h"

namespace fs = std::filesystem;

namespace {

using zok::test::CliResult;
using zok::test::readFile;

const fs::path scripts = fs::path(ZOK_FIXTURES) / "scripts";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

// The address space a run may take here: far less than holding the inputs or outputs would.
constexpr int limitKB = 100 * 1024;

// `zoksim-cli ARGS` in DIR with at most limitKB of address space (the sanitizer's shadow
// memory needs far more, so those builds skip).
CliResult runLimited(const std::string& args, const fs::path& dir) {
    return zok::test::runCli(args, dir, "", "ulimit -v " + std::to_string(limitKB) + "; ");
}

TEST(LongRun, AScriptIsReadLineByLine) {
    if (sanitized) GTEST_SKIP() << "an address-space limit and the sanitizer do not mix";
    zok::test::ScratchDir dir;
    fs::copy_file(scripts / "panel.awl", dir.path() / "p.awl");
    {
        // 8 million blank lines, and a ladder line at the end that the first pass must find.
        std::ofstream script(dir.path() / "long.zok", std::ios::binary);
        const std::string blanks(1 << 20, '\n');
        for (int i = 0; i < 8; ++i)
            script << blanks;
        script << "test end\nswitch 0 1\npass\nexpect A0.0 1\nladder end.svg\n";
    }
    const CliResult run = runLimited("run p.awl long.zok", dir.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "1 passed, 0 failed\n");
    EXPECT_NE(readFile(dir.path() / "end.svg").find("stroke=\"#00a000\""), std::string::npos);

    fs::remove(dir.path() / "end.svg");
    const CliResult grade = runLimited("grade long.zok p.awl -j 1", dir.path());
    EXPECT_EQ(grade.code, 0) << grade.err;
    EXPECT_EQ(grade.out, "p.awl: passed (1 tests)\n1 passed, 0 failed\n");
    EXPECT_TRUE(fs::exists(dir.path() / "end.svg"));
}

TEST(LongRun, ATraceIsWrittenAsTheRunGoes) {
    if (sanitized) GTEST_SKIP() << "an address-space limit and the sanitizer do not mix";
    zok::test::ScratchDir dir;
    fs::copy_file(scripts / "counter.awl", dir.path() / "c.awl");
    dir.write("t.zok", "trace VW0 E0.0 A0.0 MB0 VD4 T37 Z1 plant.position plant.speed asi.ready\n"
                       "pass 300000 step 1\n");
    const CliResult r = runLimited("run c.awl t.zok --csv t.csv --vcd t.vcd", dir.path());
    EXPECT_EQ(r.code, 0) << r.err;
    const std::string csv = readFile(dir.path() / "t.csv");
    EXPECT_EQ(csv.rfind("time_ms,VW0,E0.0,A0.0,MB0,VD4,T37,Z1,plant.position,plant.speed,"
                        "asi.ready\n0,0,",
                        0),
              0u);
    EXPECT_NE(csv.find("\n300000,"), std::string::npos);
    const std::string vcd = readFile(dir.path() / "t.vcd");
    EXPECT_NE(vcd.find("\n#300000\n"), std::string::npos);
}

} // namespace
