/*
 * Runs the ladder command of zoksim-cli on small programs written to a scratch folder and checks
 * its exit code and standard output, and with --svg the file it writes. The text form is compared
 * whole, cell by cell; the drawing is searched for sizes and labels that follow from the same
 * grid. Code 1 stands for a program that cannot be loaded or laid out, code 2 for a bad command
 * line or an output that cannot be written. The last test lays out whatever example programs there
 * are.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/CliRun.h"
#include "cli/XmlTree.h"
#include "core/CPUException.h"

namespace fs = std::filesystem;

namespace {

using zok::test::readFile;

// Standard error is left out, as no test here reads it.
struct Result {
    int exitCode;
    std::string out;
};

// Standard output and the exit code of zoksim-cli with the words given (quoted for the shell).
Result cli(const std::string& words) {
    // The command runs in the test's own working folder, so the tests name their files by the
    // scratch folder's path.
    const zok::test::CliResult r = zok::test::runCli(words, fs::current_path());
    return {r.code, r.out};
}

// Each test gets a fresh scratch folder, so a file that must not exist cannot be left over from
// another test.
class LadderCommandTest : public ::testing::Test {
protected:
    // Gives back the path as text, ready to be put between quotes in a command line.
    std::string write(const std::string& name, const std::string& text) {
        return scratch.write(name, text).string();
    }

    zok::test::ScratchDir scratch;
    // Must stay below scratch: members are initialized in the order they are declared, and this
    // one is taken from scratch.
    const fs::path& dir = scratch.path();
};

// Small, but with the shapes that matter: contacts in series (U) and in parallel (O), a
// comparison, a network with nothing in it, a second block, and a gap in the numbering from 2 to
// 4.
const char* const twoBlocks = "ORGANIZATION_BLOCK MAIN:OB1\n"
                              "BEGIN\n"
                              "NETWORK 1\n"
                              "LD E0.0\n"
                              "U E0.1\n"
                              "O E0.2\n"
                              "= A0.0\n"
                              "NETWORK 2\n"
                              "LDW<= VW0 VW2\n"
                              "= A0.1\n"
                              "END_ORGANIZATION_BLOCK\n"
                              "SUBROUTINE_BLOCK SBR0:SBR0\n"
                              "BEGIN\n"
                              "NETWORK 4\n"
                              "END_SUBROUTINE_BLOCK\n";

TEST_F(LadderCommandTest, PrintsEveryNetworkAsText) {
    const Result r = cli("ladder '" + write("p.awl", twoBlocks) + "'");
    EXPECT_EQ(r.exitCode, 0);
    // Sizes are columns x rows, but cells are (row, column): in the 3x2 grid the coil is at (0,2)
    // and the O contact at (1,0). The O lies parallel to both contacts above it, so a wire at
    // (1,1) carries the branch to where it joins again after U. The empty network is still listed,
    // as 0x0.
    EXPECT_EQ(r.out, "Network 1 (MAIN): 3x2\n"
                     "  (0,0) element LD E0.0 downLeft\n"
                     "  (0,1) element U E0.1 downRight\n"
                     "  (0,2) element = A0.0\n"
                     "  (1,0) element O E0.2 upLeft\n"
                     "  (1,1) wire upRight\n"
                     "Network 2 (MAIN): 2x1\n"
                     "  (0,0) element LDW<= VW0 VW2\n"
                     "  (0,1) element = A0.1\n"
                     "Network 4 (SBR0): 0x0\n");
}

TEST_F(LadderCommandTest, WritesTheWholeViewAsSvg) {
    const std::string program = write("p.awl", twoBlocks);
    const std::string svgFile = (dir / "p.svg").string();
    const Result r = cli("ladder '" + program + "' --svg '" + svgFile + "'");
    EXPECT_EQ(r.exitCode, 0);
    // With --svg the text form is not printed.
    EXPECT_EQ(r.out, "");
    // The numbers looked for below: 7 rows x 7 lines x 15 pixels give the height of 735. The rail
    // spans the 2 rows of the first network, 2 x 7 x 15 = 210, so from y 60 it ends at 270.
    const std::string svg = readFile(svgFile);
    // Widest grid 3 columns: (60 + 20) x 8; rows (2 + 1) + (1 + 1) + (0 + 1) + 1, 7 lines each.
    EXPECT_NE(svg.find("width=\"640\" height=\"735\""), std::string::npos) << svg.substr(0, 300);
    EXPECT_NE(svg.find("fill=\"white\""), std::string::npos);
    EXPECT_NE(svg.find("monospace"), std::string::npos);
    EXPECT_NE(svg.find(">Network 4 (SBR0)</text>"), std::string::npos);
    // The rail of the first network, and the comparison label escaped for XML.
    EXPECT_NE(svg.find("<line x1=\"1\" y1=\"60\" x2=\"1\" y2=\"270\"/>"), std::string::npos);
    EXPECT_NE(svg.find(">&lt;=I</text>"), std::string::npos);
    // The unescaped label would break the XML, so it must not occur anywhere in the file.
    EXPECT_EQ(svg.find("<=I"), std::string::npos);
    // The closing tag and its line end are 7 characters, and nothing may follow them.
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
    std::string error;
    EXPECT_NE(zok::test::parseXml(svg, &error), nullptr) << error;

    // The option may come first.
    fs::remove(svgFile);
    // The earlier file was removed first, so what is read next can only come from this call.
    EXPECT_EQ(cli("ladder --svg '" + svgFile + "' '" + program + "'").exitCode, 0);
    EXPECT_EQ(readFile(svgFile), svg);
}

TEST_F(LadderCommandTest, LayoutAndLoadErrors) {
    // This program passes the loader; it is the drawing of its networks that fails.
    const std::string broken = write("broken.awl", "ORGANIZATION_BLOCK MAIN:OB1\n"
                                                   "BEGIN\n"
                                                   "NETWORK 1\n"
                                                   "LD E0.0\n"
                                                   "NETWORK 2\n"
                                                   "O E0.0\n"
                                                   "END_ORGANIZATION_BLOCK\n");
    const Result layout = cli("ladder '" + broken + "'");
    EXPECT_EQ(layout.exitCode, 1);
    // The message is taken from zok::translate instead of being spelled out, so the test does not
    // depend on the wording.
    EXPECT_EQ(layout.out, broken + ": " + zok::translate("Entry in use") + "\n");
    const std::string svgFile = (dir / "none.svg").string();
    // The error reads the same with --svg, and no half-made drawing is left behind.
    EXPECT_EQ(cli("ladder '" + broken + "' --svg '" + svgFile + "'").out, layout.out);
    EXPECT_FALSE(fs::exists(svgFile));

    // A program that does not load is reported exactly as check reports it.
    for (const std::string& program :
         {write("bad.awl", "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nFOO E0.0\n"),
          (dir / "missing.awl").string()}) {
        // The output of check is the standard here, so the text of a load error is not repeated.
        // The second path was never written and stands for a file that cannot be read.
        const Result check = cli("check '" + program + "'");
        const Result ladder = cli("ladder '" + program + "'");
        EXPECT_EQ(ladder.exitCode, 1) << program;
        EXPECT_EQ(check.exitCode, 1) << program;
        EXPECT_EQ(ladder.out, check.out);
    }
}

TEST_F(LadderCommandTest, BadCommandLines) {
    const std::string program = write("p.awl", twoBlocks);
    // In turn: no program, two programs, --svg without its file, and --svg given twice.
    for (const std::string& words :
         {std::string("ladder"), "ladder '" + program + "' '" + program + "'",
          "ladder '" + program + "' --svg", "ladder --svg a.svg --svg b.svg '" + program + "'"}) {
        const Result r = cli(words);
        EXPECT_EQ(r.exitCode, 2) << words;
        EXPECT_EQ(r.out, "") << words;
    }
    // This command line is well formed, but the folder for the drawing does not exist. It gives
    // code 2 as well.
    EXPECT_EQ(
        cli("ladder '" + program + "' --svg '" + (dir / "no" / "such" / "x.svg").string() + "'")
            .exitCode,
        2);
}

TEST_F(LadderCommandTest, EveryExampleLaysOut) {
    int seen = 0;
    // Iterating over a folder that does not exist would throw, hence the check first.
    if (fs::is_directory(ZOK_EXAMPLES))
        for (const auto& entry : fs::directory_iterator(ZOK_EXAMPLES)) {
            if (entry.path().extension() != ".awl") continue;
            ++seen;
            const std::string program = entry.path().string();
            const Result text = cli("ladder '" + program + "'");
            EXPECT_EQ(text.exitCode, 0) << program << "\n" << text.out;
            EXPECT_EQ(text.out.rfind("Network ", 0), 0u) << program;
            const fs::path svgFile = dir / (entry.path().stem().string() + ".svg");
            EXPECT_EQ(cli("ladder '" + program + "' --svg '" + svgFile.string() + "'").exitCode, 0)
                << program;
            EXPECT_NE(readFile(svgFile).find("<svg "), std::string::npos) << program;
        }
    // Without this, a folder with no examples would pass as if they had all been laid out.
    if (seen == 0) GTEST_SKIP() << "no example programs in " << ZOK_EXAMPLES;
}

} // namespace
