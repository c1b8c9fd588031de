/*
 * Drives the slaves nibble by nibble in the master's place. The digital slave swaps four outputs
 * for four inputs in one exchange, while the analog ones spread a 12-bit magnitude and its sign
 * over six exchanges that step the state through 7, 4, 3, 2, 1 and 0. A toggle bit tells a new
 * nibble from a repeat: the slave acts when the bit equals the toggle it expects and otherwise
 * gives its last reply again. The transfer helpers start from the slave's own toggle, so one
 * transfer can follow another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Clock.h"
#include "fieldbus/ASISlave.h"

namespace zok {
namespace {

TEST(DigitalASI, OutputsFromBitsInputsToBits) {
    DigitalASI d(1);
    d.inputs = {0, 7, 0, -1}; // any nonzero counts
    EXPECT_EQ(d.exchange(0b1001), 0b1010);
    EXPECT_EQ(d.outputs, (std::array<int, 4>{1, 0, 0, 1}));
    EXPECT_EQ(d.exchange(0), 0b1010);
    EXPECT_EQ(d.outputs, (std::array<int, 4>{0, 0, 0, 0}));
}

TEST(ASISlave, GeneralSlaveAnswersZero) {
    ASISlave s(9);
    EXPECT_EQ(s.exchange(15), 0);
}

// The master's side of the analog protocols: field bits 0..2, toggle bit 3.
int nibble(int toggle, int field) {
    return toggle * 8 + field;
}

// Runs one complete input transfer as a program would and returns the six replies' fields.
std::vector<int> readTransfer(AnalogInASI& s) {
    std::vector<int> fields;
    int t = s.toggle;
    // 7 opens the transfer and is answered with the channel; 4 to 1 fetch the value three bits at
    // a time, highest first, and 0 fetches the status.
    for (int state : {7, 4, 3, 2, 1, 0}) {
        const int reply = s.exchange(nibble(t, state));
        t = 1 - t;
        EXPECT_EQ(reply >> 3, t) << "reply carries the next expected toggle";
        fields.push_back(reply & 7);
    }
    return fields;
}

TEST(AnalogInASI, SendsChannelPiecesStatusAndAlternatesChannels) {
    struct Case {
        int value;
        std::vector<int> pieces;
        int status;
    };
    // 904 splits into 1 * 512 + 6 * 64 + 1 * 8 + 0. Status bit 0 is set in every row, bit 1 marks
    // a magnitude above 4095 and bit 2 a negative value, so 4096 sends four zeros with status 3.
    const Case cases[] = {
        {-5000, {1, 6, 1, 0}, 7}, // 5000 & 4095 = 904, overflow and sign
        {700, {1, 2, 7, 4}, 1},   {0, {0, 0, 0, 0}, 1},  {4095, {7, 7, 7, 7}, 1},
        {4096, {0, 0, 0, 0}, 3},  {-1, {0, 0, 0, 1}, 5},
    };
    for (const auto& c : cases) {
        AnalogInASI s(3);
        s.value0 = c.value;
        s.value1 = 11;
        auto first = readTransfer(s);
        EXPECT_EQ(first[0], 0) << c.value;
        EXPECT_EQ(std::vector<int>(first.begin() + 1, first.begin() + 5), c.pieces) << c.value;
        EXPECT_EQ(first[5], c.status) << c.value;

        auto second = readTransfer(s);
        EXPECT_EQ(second, (std::vector<int>{1, 0, 0, 1, 3, 1})) << c.value;
        EXPECT_EQ(readTransfer(s)[0], 0) << "back to channel 0";
    }
}

TEST(AnalogInASI, LatchesTheValueAtTheStart) {
    AnalogInASI s(3);
    s.value0 = 7;
    s.exchange(nibble(1, 7));
    // If the value were read again for each piece, 4095 would show as 7 in every reply. The
    // latched 7 puts zeros in the first three.
    s.value0 = 4095;
    EXPECT_EQ(s.exchange(nibble(0, 4)) & 7, 0);
    EXPECT_EQ(s.exchange(nibble(1, 3)) & 7, 0);
    EXPECT_EQ(s.exchange(nibble(0, 2)) & 7, 0);
    EXPECT_EQ(s.exchange(nibble(1, 1)) & 7, 7);
}

TEST(AnalogInASI, RepeatedNibbleNeitherAdvancesNorChangesTheReply) {
    AnalogInASI s(3);
    s.value0 = 5000;
    const int first = s.exchange(nibble(1, 7));
    EXPECT_EQ(s.exchange(nibble(1, 7)), first);
    const int piece = s.exchange(nibble(0, 4));
    EXPECT_EQ(piece, nibble(1, 1));
    EXPECT_EQ(s.exchange(nibble(0, 4)), piece);
    EXPECT_EQ(s.exchange(nibble(0, 3)), piece) << "only the toggle bit decides";
    // Three nibbles with toggle 0 moved the state by a single step, from 4 to 3.
    EXPECT_EQ(s.state, 3);
}

TEST(AnalogInASI, WrongEchoRestartsAtChannelZero) {
    AnalogInASI s(3);
    s.value0 = 100;
    s.value1 = 200;
    readTransfer(s); // channel 0 done, channel 1 next
    s.exchange(nibble(s.toggle, 7));
    EXPECT_EQ(s.channel, 1);
    // The master echoes 2 while the slave stands at 4: start over, sending channel 0 at once.
    const int reply = s.exchange(nibble(s.toggle, 2));
    EXPECT_EQ(reply & 7, 0);
    EXPECT_EQ(s.channel, 0);
    EXPECT_EQ(s.state, 4);
    EXPECT_EQ(s.latched, 100);
}

// Sends a complete output transfer; returns the replies' state fields.
std::vector<int> writeTransfer(AnalogOutASI& s, int channel, int magnitude, int takeOver) {
    std::vector<int> states;
    int t = s.toggle;
    auto send = [&](int field) {
        const int reply = s.exchange(nibble(t, field));
        t = 1 - t;
        EXPECT_EQ(reply >> 3, t);
        states.push_back(reply & 7);
    };
    send(channel);
    // Shifts 9, 6, 3 and 0 send the highest three bits first, so 100 goes out as 0, 1, 4, 4.
    for (int shift = 9; shift >= 0; shift -= 3)
        send((magnitude >> shift) & 7);
    // Bit 0 of the last nibble takes the value over and bit 2 makes it negative.
    send(takeOver);
    return states;
}

class AnalogOutASITest : public ::testing::Test {
protected:
    void SetUp() override { clock.manualClock = 1000; }
    Clock clock;
};

TEST_F(AnalogOutASITest, TakesOverSignedValuesPerChannel) {
    AnalogOutASI s(2, clock);
    EXPECT_EQ(writeTransfer(s, 1, 100, 1), (std::vector<int>{4, 3, 2, 1, 0, 7}));
    EXPECT_EQ(s.value1, 100);
    EXPECT_EQ(s.value0, 0);
    EXPECT_EQ(s.lastTake, 1000u);

    writeTransfer(s, 0, 4095, 5); // bit 2: negative
    EXPECT_EQ(s.value0, -4095);
    writeTransfer(s, 0, 300, 3); // bit 1 is ignored
    EXPECT_EQ(s.value0, 300);

    clock.manualClock = 2000;
    writeTransfer(s, 1, 55, 4); // no bit 0: discarded
    EXPECT_EQ(s.value1, 100);
    EXPECT_EQ(s.lastTake, 1000u);
    EXPECT_EQ(s.state, 7);
}

TEST_F(AnalogOutASITest, ChannelAbove1IsRejected) {
    AnalogOutASI s(2, clock);
    for (int channel : {2, 5, 7}) {
        const int t = s.toggle;
        // The slave answers with state 7 and goes on waiting for a channel, but the toggle has
        // still moved.
        EXPECT_EQ(s.exchange(nibble(t, channel)), nibble(1 - t, 7)) << channel;
        EXPECT_EQ(s.state, 7);
        EXPECT_EQ(s.channel, 0);
    }
    writeTransfer(s, 1, 9, 1);
    EXPECT_EQ(s.value1, 9) << "the next transfer works";
}

TEST_F(AnalogOutASITest, RepeatedNibbleGetsTheSameReply) {
    AnalogOutASI s(2, clock);
    const int first = s.exchange(nibble(1, 0));
    EXPECT_EQ(first, nibble(0, 4));
    EXPECT_EQ(s.exchange(nibble(1, 3)), first);
    EXPECT_EQ(s.accumulator, 0);
    EXPECT_EQ(s.exchange(nibble(0, 3)), nibble(1, 3));
    EXPECT_EQ(s.accumulator, 3);
}

TEST_F(AnalogOutASITest, ValueFallsBackAfter5000Ticks) {
    AnalogOutASI s(2, clock);
    writeTransfer(s, 1, 100, 1);
    writeTransfer(s, 0, 40, 1);
    clock.manualClock = 1000 + 5000;
    // 1 - s.toggle is the bit of the nibble sent last, so the slave sees a repeat. 5000 ticks
    // after the take-over the values still hold; at 5001 the next exchange drops both.
    s.exchange(nibble(1 - s.toggle, 0)); // a repeat: still an exchange
    EXPECT_EQ(s.value1, 100);
    clock.manualClock = 1000 + 5001;
    EXPECT_EQ(s.value1, 100) << "only an exchange drops the values";
    s.exchange(nibble(1 - s.toggle, 0));
    EXPECT_EQ(s.value0, 0);
    EXPECT_EQ(s.value1, 0);
}

TEST_F(AnalogOutASITest, FallbackCheckedBeforeTheTakeOver) {
    AnalogOutASI s(2, clock);
    writeTransfer(s, 0, 40, 1);
    clock.manualClock = 9000;
    // 8000 ticks have passed, so the nibbles of this transfer drop value0. The take-over in the
    // last nibble comes after that nibble's check, which is why 100 stays.
    writeTransfer(s, 1, 100, 1);
    EXPECT_EQ(s.value0, 0);
    EXPECT_EQ(s.value1, 100);
}

} // namespace
} // namespace zok
