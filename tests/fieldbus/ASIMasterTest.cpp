/*
 * Exercises ASIMaster as a link in a chain of IO devices and as the driver of its slave table.
 * Bits written to output byte 2 set bank and run state, busCycle trades one nibble with each slave
 * at addresses 1 to 31, and the word area opens the packed nibbles while the master is ready with
 * bank 0. Phase steers the simulated interruptions: 1 leads into one, negative values count up to
 * 0, and the cycle after that exchanges again. Interruption lengths and closed-area reads draw on
 * one shared BusRandom, so tests seed it before they predict a value.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/CPUException.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/ASISlave.h"
#include "fieldbus/BusRandom.h"

namespace zok {
namespace {

// A device behind the master that records what reaches it.
class RecordingIO : public IO {
public:
    int getInput(int byte, int bit) override { return byte * 10 + bit; }
    int inputCount() override { return inputs; }
    void setOutput(int byte, int bit, int value) override { writes.push_back({byte, bit, value}); }
    int outputCount() override { return outputs; }

    struct Write {
        int byte, bit, value;
        bool operator==(const Write&) const = default;
    };
    int inputs = 9;
    int outputs = 10;
    std::vector<Write> writes;
};

// Answers with its address and remembers the nibble it got.
class ProbeSlave : public ASISlave {
public:
    using ASISlave::ASISlave;
    int exchange(int out) override {
        ++calls;
        lastOut = out;
        return address + 16; // the master must mask to 4 bits
    }
    int calls = 0;
    int lastOut = -1;
};

// Clears the five bank bits, which moves the bank from its initial 8 to 0, and then sets the run
// bit. Ready stays 0 until a busCycle makes an exchange.
void start(ASIMaster& m) {
    for (int bit = 0; bit <= 4; ++bit)
        m.setOutput(2, bit, 0);
    m.setOutput(2, 7, 1);
}

TEST(ASIMaster, StartsStoppedWithBank8) {
    BusRandom random;
    ASIMaster m(random);
    EXPECT_EQ(m.ready, 0);
    EXPECT_EQ(m.running, 0);
    EXPECT_EQ(m.bank, 8);
    EXPECT_EQ(m.phase, 2);
    m.busCycle();
    EXPECT_EQ(m.ready, 0);
    EXPECT_EQ(m.phase, 2);
}

TEST(ASIMaster, StatusByteIsOwnOtherBytesPassThrough) {
    BusRandom random;
    ASIMaster m(random);
    EXPECT_EQ(m.inputCount(), 24);
    EXPECT_EQ(m.outputCount(), 24);
    EXPECT_EQ(m.getInput(0, 3), 0);
    m.setOutput(0, 3, 1); // nothing behind it: dropped

    RecordingIO next;
    m.setNextDevice(&next);
    EXPECT_EQ(m.getInput(0, 3), 3);
    EXPECT_EQ(m.getInput(1, 0), 10);
    EXPECT_EQ(m.getInput(3, 2), 32);
    next.inputs = 40;
    next.outputs = 33;
    EXPECT_EQ(m.inputCount(), 40);
    EXPECT_EQ(m.outputCount(), 33);

    m.ready = 1;
    // The master answers byte 2 itself: bit 1 carries ready and the others read 0, although the
    // device behind would give 20 to 27.
    for (int bit = 0; bit < 8; ++bit)
        EXPECT_EQ(m.getInput(2, bit), bit == 1 ? 1 : 0) << bit;

    m.setOutput(1, 1, 1);
    m.setOutput(2, 3, 1);
    m.setOutput(4, 0, 0);
    EXPECT_EQ(next.writes, (std::vector<RecordingIO::Write>{{1, 1, 1}, {4, 0, 0}}));
}

TEST(ASIMaster, ControlBitsSetBankAndRun) {
    BusRandom random;
    ASIMaster m(random);
    // The initial bank 8 is bit 3 alone, so clearing that bit gives 0. Bits 0 and 4 then make 1 +
    // 16 = 17.
    m.setOutput(2, 3, 0);
    EXPECT_EQ(m.bank, 0);
    m.setOutput(2, 0, 1);
    m.setOutput(2, 4, 5); // any nonzero sets
    EXPECT_EQ(m.bank, 17);
    m.setOutput(2, 5, 1);
    m.setOutput(2, 6, 1);
    EXPECT_EQ(m.bank, 17);
    EXPECT_EQ(m.running, 0);

    m.setOutput(2, 7, 1);
    m.ready = 1;
    m.setOutput(2, 7, 1);
    EXPECT_EQ(m.ready, 1); // a 1 leaves ready alone
    m.setOutput(2, 7, 0);
    EXPECT_EQ(m.running, 0);
    EXPECT_EQ(m.ready, 0); // at once, not at the next cycle
}

TEST(ASIMaster, FirstCycleAfterStartExchanges) {
    BusRandom random;
    ASIMaster m(random);
    DigitalASI d1(1);
    m.slaves.add(&d1);
    d1.inputs = {1, 0, 1, 1};
    // Address a lies in word a / 4, shifted left by 4 * (3 - a % 4), so address 1 takes bits 8 to
    // 11 of word 0. The 5 sets outputs 0 and 2, and the inputs come back as 1 + 4 + 8 = 13, hence
    // 0x0D00.
    m.outputWords[0] = 0x0500; // address 1's nibble
    start(m);
    m.busCycle();
    EXPECT_EQ(m.ready, 1);
    EXPECT_EQ(m.getInput(2, 1), 1);
    EXPECT_EQ(m.inputWords[0], 0x0D00);
    EXPECT_EQ(m.getAnalogIn(0), 0x0D00);
    EXPECT_EQ(d1.outputs, (std::array<int, 4>{1, 0, 1, 0}));
}

TEST(ASIMaster, NibbleLayoutCoversAddresses1To31) {
    BusRandom random;
    ASIMaster m(random);
    std::vector<std::unique_ptr<ProbeSlave>> probes;
    for (int a = 0; a < 32; ++a) {
        probes.push_back(std::make_unique<ProbeSlave>(a));
        m.slaves.add(probes.back().get());
    }
    // Each address gets a nibble of its own: (a * 7) & 15.
    for (int a = 1; a < 32; ++a)
        m.outputWords[a / 4] |= static_cast<std::uint16_t>(((a * 7) & 15) << (4 * (3 - a % 4)));
    m.inputWords[0] = 0xF000;
    start(m);
    m.busCycle();

    EXPECT_EQ(probes[0]->calls, 0);
    EXPECT_EQ(m.inputWords[0] & 0xF000, 0xF000) << "address 0's nibble is never written";
    // The probes reply with address + 16 cut to four bits: addresses 1 to 3 leave 1, 2, 3 here,
    // and 28 to 31 leave C to F in word 7.
    EXPECT_EQ(m.inputWords[0] & 0x0FFF, 0x0123);
    EXPECT_EQ(m.inputWords[1], 0x4567);
    EXPECT_EQ(m.inputWords[7], 0xCDEF);
    for (int a = 1; a < 32; ++a) {
        EXPECT_EQ(probes[a]->calls, 1) << a;
        EXPECT_EQ(probes[a]->lastOut, (a * 7) & 15) << a;
    }
}

TEST(ASIMaster, EmptyAddressesReadZero) {
    BusRandom random;
    ASIMaster m(random);
    m.inputWords = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    start(m);
    m.busCycle();
    // Empty addresses overwrite stale input bits with 0. The top nibble survives because it
    // belongs to address 0, which the cycle skips.
    EXPECT_EQ(m.inputWords[0], 0xF000);
    for (int w = 1; w < 8; ++w)
        EXPECT_EQ(m.inputWords[w], 0) << w;
}

// Seeds the source and reads the number it will give next, without consuming it.
int peekRandom(BusRandom& random, unsigned seed) {
    random.seed(seed);
    // The copy carries the seeded state, so drawing from it leaves the original at the same point
    // for the code under test.
    BusRandom copy = random;
    return copy.next();
}

TEST(ASIMaster, WordAreaClosedGivesRandomReadsAndLosesWrites) {
    struct Case {
        const char* what;
        int ready, bank, address;
    };
    // Each case breaks one condition: ready set, bank 0, an even address from 0 to 14. Address 16
    // would be word 8 of an array that ends at 7.
    const Case cases[] = {
        {"not ready", 0, 0, 0}, {"bank 8", 1, 8, 0},    {"bank 1", 1, 1, 2},
        {"odd", 1, 0, 1},       {"above 14", 1, 0, 16}, {"negative", 1, 0, -2},
    };
    for (const auto& c : cases) {
        BusRandom random;
        ASIMaster m(random);
        m.ready = c.ready;
        m.bank = c.bank;
        m.running = 1;
        const int expected = peekRandom(random, 77);
        EXPECT_EQ(m.getAnalogIn(c.address), expected) << c.what;
        m.setAnalogOut(c.address, 0x1234);
        for (auto w : m.outputWords)
            EXPECT_EQ(w, 0) << c.what;
    }

    BusRandom random;
    // This master is not running, so the open area depends on ready and bank and not on the run
    // bit. Address 14 is word 14 / 2 = 7.
    ASIMaster open(random);
    open.ready = 1;
    open.bank = 0;
    open.inputWords[7] = 0xBEEF;
    EXPECT_EQ(open.getAnalogIn(14), 0xBEEF);
    open.setAnalogOut(14, 0x12345); // the low 16 bits
    EXPECT_EQ(open.outputWords[7], 0x2345);
    open.setAnalogOut(0, -1);
    EXPECT_EQ(open.outputWords[0], 0xFFFF);
}

TEST(ASIMaster, RandomReadsStayIn15Bits) {
    BusRandom random;
    ASIMaster m(random);
    random.seed(5);
    for (int i = 0; i < 2000; ++i) {
        int r = m.getAnalogIn(0);
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
    }
}

TEST(ASIMaster, InterruptionFollowsPhaseOne) {
    BusRandom random;
    ASIMaster m(random);
    ProbeSlave probe(1);
    m.slaves.add(&probe);
    start(m);
    m.ready = 1;
    m.phase = 1;
    const int drawn = peekRandom(random, 9) % 4;
    m.busCycle();
    EXPECT_EQ(m.ready, 0);
    EXPECT_EQ(m.phase, -(1 + drawn));
    EXPECT_EQ(probe.calls, 0);
    // Seeded before the read: the order in which a call's arguments run is the compiler's.
    const int expected = peekRandom(random, 3);
    EXPECT_EQ(m.getAnalogIn(0), expected) << "random while interrupted";

    // A draw of 2, for example, sets phase to -3. Three cycles bring it to 0 without an exchange,
    // and the next one exchanges. Counting the cycle that began it, that interruption lasts four
    // cycles.
    for (int i = 0; i < 1 + drawn; ++i) {
        m.busCycle();
        EXPECT_EQ(m.ready, 0);
        EXPECT_EQ(probe.calls, 0);
    }
    EXPECT_EQ(m.phase, 0);
    m.busCycle();
    EXPECT_EQ(m.ready, 1);
    EXPECT_EQ(probe.calls, 1);
    EXPECT_GE(m.phase, 1);
    EXPECT_LE(m.phase, 4);
}

TEST(ASIMaster, InterruptionsLast2To5CyclesAboutOneInFour) {
    BusRandom random;
    ASIMaster m(random);
    random.seed(12345);
    start(m);
    int exchanges = 0, interruptions = 0, run = 0;
    std::array<int, 6> lengths{};
    int previous = 1;
    for (int i = 0; i < 40000; ++i) {
        m.busCycle();
        if (m.ready) {
            ++exchanges;
            if (run) {
                // The bounds are the starting cycle plus 1 to 4 counted ones. Asserting them first
                // also keeps the index inside lengths.
                ASSERT_GE(run, 2);
                ASSERT_LE(run, 5);
                ++lengths[static_cast<std::size_t>(run)];
            }
            run = 0;
        } else {
            if (previous) ++interruptions;
            ++run;
        }
        previous = m.ready;
    }
    const double share = static_cast<double>(interruptions) / exchanges;
    // The share fits a phase drawn evenly from 1 to 4 after an exchange, where 1 leads to an
    // interruption.
    EXPECT_NEAR(share, 0.25, 0.03);
    for (int len = 2; len <= 5; ++len)
        EXPECT_GT(lengths[static_cast<std::size_t>(len)], 0) << len;
}

TEST(ASIMaster, StoppingKeepsPhaseAndResumes) {
    BusRandom random;
    ASIMaster m(random);
    start(m);
    m.phase = -3;
    m.setOutput(2, 7, 0);
    m.busCycle();
    m.busCycle();
    // Cycles do not count while the master is stopped, so the interruption goes on from -3 after
    // the restart.
    EXPECT_EQ(m.phase, -3);
    EXPECT_EQ(m.ready, 0);
    m.setOutput(2, 7, 1);
    m.busCycle();
    EXPECT_EQ(m.phase, -2);
}

TEST(ASIMaster, SameSeedSameBus) {
    auto trace = [] {
        BusRandom random;
        ASIMaster m(random);
        random.seed(42);
        start(m);
        std::vector<int> out;
        for (int i = 0; i < 200; ++i) {
            m.busCycle();
            out.push_back(m.ready);
            // A read during an interruption takes a number from the same source, so the reads
            // shift the later draws and belong to the trace.
            out.push_back(m.getAnalogIn(0));
        }
        return out;
    };
    EXPECT_EQ(trace(), trace());
}

TEST(BusRandom, FixedSequenceForASeed) {
    BusRandom random;
    random.seed(1);
    EXPECT_EQ(random.next(), 16838); // pinned: runs must repeat across platforms
    EXPECT_EQ(random.next(), 5758);
    EXPECT_EQ(random.next(), 10113);
    EXPECT_EQ(BusRandom().next(), 16838) << "a new source starts with seed 1";
}

TEST(SlaveTable, AddReplacesAndChecksAddress) {
    SlaveTable t;
    ProbeSlave a(5), b(5);
    EXPECT_EQ(t.exchange(5, 3), 0);
    EXPECT_EQ(t.at(5), nullptr);
    t.add(&a);
    t.add(&b);
    EXPECT_EQ(t.at(5), &b);
    // 5 + 16 = 21 comes back whole: the table passes the reply on, and cutting it to four bits is
    // left to the master.
    EXPECT_EQ(t.exchange(5, 3), 21);
    EXPECT_EQ(a.calls, 0);
    // Lookups and exchanges outside 0 to 31 quietly give nullptr or 0, while adding a slave there
    // throws.
    EXPECT_EQ(t.at(-1), nullptr);
    EXPECT_EQ(t.at(32), nullptr);
    EXPECT_EQ(t.exchange(32, 1), 0);

    ProbeSlave bad(32), negative(-1);
    EXPECT_THROW(t.add(&bad), CPUException);
    EXPECT_THROW(t.add(&negative), CPUException);
}

} // namespace
} // namespace zok
