/*
 * Loads generated programs of extreme size or random content and checks that each runs or is
 * refused with a CPUException. The tests build the text in memory between a common head and tail
 * and mostly load it through loadError, then reset and cycle the CPU and read its fields. The last
 * test goes through a temporary file and a whole Simulation instead.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include <unistd.h>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "core/Program.h"
#include "sim/Simulation.h"
#include "text/ProgramLoader.h"
#include "views/KOPNet.h"

namespace zok {
namespace {

const char* const head = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n";
const char* const tail = "END_ORGANIZATION_BLOCK\n";

// The message of the error the text raises, or "" if it loads.
std::string loadError(CPU& cpu, const std::string& text) {
    // Only CPUException becomes a text; any other exception passes through and fails the test.
    // Callers take "" as success.
    try {
        loadProgramText(cpu, text);
        return "";
    } catch (const CPUException& e) {
        return e.message();
    }
}

// Sets the manual clock to zero before each test, so timing doesn't depend on when the test runs.
class LargeProgram : public ::testing::Test {
protected:
    void SetUp() override { start.manualClock = 0; }

    Clock start;
};

TEST_F(LargeProgram, OneNetworkOfAMillionInstructionsLoadsRunsAndIsReleased) {
    constexpr int lines = 1'000'000;
    std::string text = std::string(head) + "NETWORK 1\nLD E0.0\n";
    // Eight bytes a line is ample, as "NOT\n" takes four, so the text doesn't regrow while it is
    // built.
    text.reserve(text.size() + lines * 8);
    // Operand-free lines keep a sanitizer build fast; an even count of NOTs passes E0.0 on.
    for (int i = 0; i < lines - 2; ++i)
        text += "NOT\n";
    text += "= A0.0\n";
    text += tail;
    {
        CPU cpu(start);
        ASSERT_EQ(loadError(cpu, text), "");
        const ProgramCounts counts = countProgram(cpu.program.get());
        EXPECT_EQ(counts.networks, 1u);
        // LD and = make up the two lines the loop leaves out: 999,998 + 2 = 1,000,000.
        EXPECT_EQ(counts.instructions, static_cast<std::size_t>(lines));
        cpu.reset();
        cpu.cycle();
        // The input is still 0 in this cycle; the next one runs with it at 1, so both values pass
        // through the whole chain.
        EXPECT_EQ(cpu.aField->getBit(0, 0), 0);
        cpu.eField->setBit(0, 0, 1);
        cpu.cycle();
        EXPECT_EQ(cpu.aField->getBit(0, 0), 1);
    } // destroying the chain must not recurse once per node
}

TEST_F(LargeProgram, HundredThousandNetworksLoadRunAndLayOut) {
    constexpr int networks = 100'000;
    std::string text = head;
    for (int n = 1; n <= networks; ++n)
        text += "NETWORK " + std::to_string(n) + "\nLD SM0.0\nINCW VW0\n";
    text += tail;
    CPU cpu(start);
    ASSERT_EQ(loadError(cpu, text), "");
    EXPECT_EQ(countProgram(cpu.program.get()).networks, static_cast<std::size_t>(networks));
    cpu.reset();
    cpu.cycle();
    // Each network adds one to VW0, which wraps at 16 bits: 100,000 % 65,536 = 34,464.
    EXPECT_EQ(cpu.vField->getWord(0), networks % 65536);
    KOPNet ladder;
    ladder.build(cpu.program.get());
    std::size_t entries = 0;
    // The walk follows raw pointers in a loop, so its stack use doesn't grow with the number of
    // entries.
    for (const KOPNetEntry* e = ladder.entries.get(); e; e = e->next.get())
        ++entries;
    EXPECT_EQ(entries, static_cast<std::size_t>(networks));
}

TEST_F(LargeProgram, LabelIsFoundPastTenThousandNetworksAndItsAbsenceIsReported) {
    // Network 1 jumps to label 7 over networks 2 to 10,001, which would each set A0.0. The
    // argument is the number of the label in network 10,002, so "7" gives the jump its target and
    // "8" leaves it without one.
    auto program = [](const char* label) {
        std::string text = std::string(head) + "NETWORK 1\nLD SM0.0\nJMP 7\n";
        for (int n = 2; n <= 10'001; ++n)
            text += "NETWORK " + std::to_string(n) + "\nLD SM0.0\n= A0.0\n";
        text += std::string("NETWORK 10002\nLBL ") + label + "\n";
        text += "NETWORK 10003\nLD SM0.0\n= A0.1\n";
        return text + tail;
    };
    CPU cpu(start);
    ASSERT_EQ(loadError(cpu, program("7")), "");
    cpu.reset();
    cpu.cycle();
    EXPECT_EQ(cpu.aField->getBit(0, 0), 0); // skipped while the label was searched
    EXPECT_EQ(cpu.aField->getBit(0, 1), 1); // the scan goes on after the label

    // Loads into the same CPU, replacing the program that had the label. The load must succeed,
    // because the missing label is expected to show up only when the cycle runs.
    ASSERT_EQ(loadError(cpu, program("8")), "");
    cpu.reset();
    try {
        cpu.cycle();
        FAIL() << "a missing label must be reported";
    } catch (const CPUException& e) {
        EXPECT_EQ(e.message(), translate("Label not found"));
    }
}

// A 100 KB token in every place a token can stand: loaded as written or refused with the
// error of that place, never the end of the process.
TEST_F(LargeProgram, HundredKilobyteTokenIsLoadedOrRefusedWhereverItStands) {
    const std::string word(100'000, 'X');
    const std::string digits(100'000, '7');
    const std::string note(100'000, 'k');
    struct Case {
        const char* where;
        std::string text;
        bool loads;
    };
    // Cases 2 and 4 are picked by index after the loop, so adding or moving an entry means
    // adjusting those indices.
    const Case cases[] = {
        {"mnemonic", std::string(head) + "NETWORK 1\n" + word + "\n" + tail, false},
        {"operand", std::string(head) + "NETWORK 1\nLD E" + digits + ".0\n" + tail, false},
        {"block name", "ORGANIZATION_BLOCK " + word + ":OB1\nBEGIN\n" + tail, true},
        {"network number", std::string(head) + "NETWORK " + digits + "\n" + tail, false},
        {"comment", std::string(head) + "NETWORK 1\n//" + note + "\nLD E0.0\n= A0.0\n" + tail,
         true},
        {"title", "ORGANIZATION_BLOCK MAIN:OB1\nTITLE=" + note + "\nBEGIN\n" + tail, true},
        {"line breaks", std::string(100'000, '\n') + head + tail, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CPU cpu(start);
        const std::string error = loadError(cpu, c.text);
        if (c.loads) {
            EXPECT_EQ(error, "");
        } else {
            // Any error text will do here; which message is given isn't compared.
            EXPECT_NE(error, "");
        }
    }
    CPU cpu(start);
    ASSERT_EQ(loadError(cpu, cases[4].text), "");
    // Loading isn't enough: the comment must keep all 100,000 characters, without the two slashes,
    // and the block name below must come back whole.
    EXPECT_EQ(cpu.program->networks->comment->size(), note.size());
    ASSERT_EQ(loadError(cpu, cases[2].text), "");
    EXPECT_EQ(*cpu.program->name, word);
}

// Random bytes, and random lines of program words, through the file reader as `check`
// loads them: each gets an error text or loads, and a loaded one runs.
TEST_F(LargeProgram, RandomFilesGetAnErrorOrLoad) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("zok-random-" + std::to_string(::getpid()) + ".awl");
    // The fixed seed gives the same inputs on every run, so a failing round can be repeated.
    std::mt19937 random(20240611);
    // Four of the forty entries end a line, so about one pick in ten does and lines stay short
    // enough to resemble instructions.
    static const char* const words[] = {
        "ORGANIZATION_BLOCK",
        "END_ORGANIZATION_BLOCK",
        "SUBROUTINE_BLOCK",
        "BEGIN",
        "NETWORK",
        "TITLE=x",
        "//c",
        ":",
        "\n",
        "\n",
        "\n",
        "1",
        "LD",
        "U",
        "O",
        "=",
        "JMP",
        "LBL",
        "CALL",
        "SBR0",
        "E0.0",
        "A0.0",
        "VW0",
        "T37",
        "Z5",
        "AC0",
        "16#FF",
        "MOVW",
        "TON",
        "ZVR",
        "\r\n",
        " ",
        "\t",
        "SCRE",
        "LSCR",
        "S0.0",
        "AEW0",
        "AAW0",
        "+I",
        "2.5",
    };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        if (round % 2 == 0) {
            for (int i = 0; i < 4096; ++i)
                text += static_cast<char>(random() & 0xFF);
        } else {
            // Starting with a valid head lets the random words reach the parsing of networks and
            // instructions instead of failing at the block header.
            text = std::string(head) + "NETWORK 1\n";
            for (int i = 0; i < 2000; ++i) {
                text += words[random() % std::size(words)];
                text += ' ';
            }
        }
        {
            // The inner scope closes the stream, so the whole text is in the file before the
            // simulation opens it.
            std::ofstream out(path, std::ios::binary);
            out << text;
        }
        Simulation sim(start);
        try {
            sim.load(path.string());
            for (int i = 0; i < 3; ++i) {
                // Time moves on before each step, so a timer that happens to load sees it pass.
                sim.clock().manualClock += 10;
                sim.singleStep();
            }
        } catch (const CPUException& e) {
            EXPECT_NE(e.message(), "") << "round " << round;
        }
    }
    std::filesystem::remove(path);
}

} // namespace
} // namespace zok
