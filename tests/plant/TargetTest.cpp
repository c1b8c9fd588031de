/*
 * Drives the simulated plant by hand: a test writes slave outputs, local outputs or a position,
 * advances the manual clock, calls update and reads the motion and sensor values that follow.
 * Carriage positions run from 0 at the top to 2000000 at the bottom, the cylinder's stroke from 0
 * to 10000. Many checks sit one unit to either side of a threshold, so a changed comparison or
 * rounding shows up. The last test starts the master and pins down the order of bus exchange and
 * physics within one update.
 */
#include <gtest/gtest.h>

#include <array>

#include "core/Clock.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"

namespace zok {
namespace {

// A manual clock at 1000, made before the plant takes its start time from it.
Clock manualClockAt1000() {
    Clock clock;
    clock.manualClock = 1000;
    return clock;
}

// The plant on a manual clock that starts at 1000. The master stays stopped unless a test
// starts it, so slave outputs written by a test are what the plant sees.
class TargetTest : public ::testing::Test {
protected:
    // The update works with the difference between the clock and its own last time, so step(0)
    // recomputes the sensors without any motion.
    void step(int ticks) {
        clock.manualClock += ticks;
        t.update();
    }

    // Members are built in the order of declaration. The plant takes the other two in its
    // constructor, so it has to stay last, with the clock already at 1000.
    Clock clock = manualClockAt1000();
    BusRandom random;
    Target t{clock, random};
};

// A nibble exchanged at an address reaches the slave there, and only there.
TEST_F(TargetTest, TheBusReachesEachSlaveAtItsAddress) {
    // Array index 0 is bit 0 of the nibble: inputs {1, 0, 0, 1} are answered as 0b1001, and 0b0101
    // arrives as outputs {1, 0, 1, 0}.
    t.digital1->inputs = {1, 0, 0, 1};
    t.digital4->inputs = {0, 1, 1, 0};
    EXPECT_EQ(t.master->slaves.exchange(1, 0b0101), 0b1001);
    EXPECT_EQ(t.master->slaves.exchange(4, 0b0011), 0b0110);
    EXPECT_EQ(t.digital1->outputs, (std::array<int, 4>{1, 0, 1, 0}));
    EXPECT_EQ(t.digital4->outputs, (std::array<int, 4>{1, 1, 0, 0}));
    for (int a = 10; a < 32; ++a)
        EXPECT_EQ(t.master->slaves.exchange(a, 0b1111), 0) << "nobody answers at " << a;
    // The CPU images 24 input and 24 output bits through the master.
    EXPECT_EQ(t.master->inputCount(), 24);
    EXPECT_EQ(t.master->outputCount(), 24);
    EXPECT_EQ(t.lastTime, 1000u);
    // This is the value before the first update; at position 0 an update replaces it with 699.
    EXPECT_EQ(t.analogIn5->value1, 700);
}

// Byte 0 maps to local indices 0 to 7 and byte 1 continues at index 8. Inputs end at index 8 and
// outputs at index 9; the bits beyond them read 0 here, and writes to them leave the local outputs
// unchanged.
TEST_F(TargetTest, LocalBytesThroughTheMaster) {
    t.toggleSwitch(3);
    t.localInputs[8] = 1;
    IO& io = *t.master;
    EXPECT_EQ(io.getInput(0, 3), 1);
    EXPECT_EQ(io.getInput(0, 2), 0);
    EXPECT_EQ(io.getInput(1, 0), 1);
    EXPECT_EQ(io.getInput(1, 1), 0);
    EXPECT_EQ(io.getInput(3, 0), 0);

    io.setOutput(0, 7, 1);
    io.setOutput(1, 0, 1);
    io.setOutput(1, 1, 1);
    io.setOutput(1, 2, 1); // not served
    io.setOutput(3, 0, 1);
    EXPECT_EQ(t.localOutputs, (std::array<int, 10>{0, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
}

TEST_F(TargetTest, ManualInputsDriveTheirSlaveBits) {
    t.toggleButton(2);
    EXPECT_EQ(t.buttons[2], 1);
    EXPECT_EQ(t.digital1->inputs, (std::array<int, 4>{0, 0, 1, 0}));
    t.toggleButton(2);
    EXPECT_EQ(t.digital1->inputs[2], 0);

    t.toggleEinLS();
    EXPECT_EQ(t.einLS, 1);
    EXPECT_EQ(t.digital4->inputs[0], 1);
    t.toggleEinLS();
    EXPECT_EQ(t.digital4->inputs[0], 0);

    // Area n sets input n - 1 and clears the others, so at most one bit is on; area 0 clears them
    // all.
    t.setArea(2);
    EXPECT_EQ(t.digital9->inputs, (std::array<int, 4>{0, 1, 0, 0}));
    t.setArea(3);
    EXPECT_EQ(t.digital9->inputs, (std::array<int, 4>{0, 0, 1, 0}));
    t.setArea(0);
    EXPECT_EQ(t.digital9->inputs, (std::array<int, 4>{0, 0, 0, 0}));

    t.toggleWorkpiece(4);
    t.toggleWorkpiece(0);
    EXPECT_EQ(t.workpiece, 0x11);
    t.toggleWorkpiece(4);
    EXPECT_EQ(t.workpiece, 0x01);

    t.toggleSwitch(7);
    EXPECT_EQ(t.localInputs[7], 1);

    // Out of range: nothing changes.
    const auto before = t.localInputs;
    // Index 8 exists in the local inputs but belongs to the ejection station's sensor, so the
    // switches must stop at 7.
    t.toggleSwitch(8);
    t.toggleSwitch(-1);
    t.toggleButton(4);
    t.setArea(4);
    t.toggleWorkpiece(5);
    EXPECT_EQ(t.localInputs, before);
    EXPECT_EQ(t.workpiece, 0x01);
    EXPECT_EQ(t.digital9->inputs, (std::array<int, 4>{0, 0, 0, 0}));
}

// A deflection of 66 gives 175, with the fraction cut off: 1 * 175 / 66 = 2.65 becomes 2, and 33
// gives 87.5, which becomes 87. The vertical channel has the opposite sign of dy, so a negative dy
// reads positive.
TEST_F(TargetTest, JoystickScalesTo175) {
    struct Case {
        int dx, dy, vertical, horizontal;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {66, -66, 175, 175}, {-66, 66, -175, -175}, {1, -1, 2, 2}, {33, 0, 0, 87},
    };
    for (const auto& c : cases) {
        t.setJoystick(c.dx, c.dy);
        EXPECT_EQ(t.analogIn3->value0, c.vertical) << c.dx << "," << c.dy;
        EXPECT_EQ(t.analogIn3->value1, c.horizontal) << c.dx << "," << c.dy;
    }
    t.setJoystick(-66, 66);
    EXPECT_FLOAT_EQ(t.joystickY, -0.5f);
    EXPECT_FLOAT_EQ(t.joystickX, -0.5f);
}

// The distance is ticks * speed * 7, so 1000 ticks at speed 10 give 70000. The result is held
// within 0 to 2000000: 1000 ticks at -30 would be -210000 and stop at 0.
TEST_F(TargetTest, MoveIsLimitedAndBlockedByEinLS) {
    t.move(1000, 10);
    EXPECT_EQ(t.position, 70000);
    t.move(5000, 10); // counts as 1000
    EXPECT_EQ(t.position, 140000);
    t.move(1000, -30);
    EXPECT_EQ(t.position, 0);
    t.position = 1999990;
    t.move(1, 10);
    EXPECT_EQ(t.position, 2000000);

    t.toggleEinLS();
    t.move(1000, -10);
    EXPECT_EQ(t.position, 2000000);
    // The block also holds when the drive output asks for motion through a normal update; 10 ticks
    // upwards would otherwise take 700 off the position.
    t.digital4->outputs[2] = 1;
    step(10);
    EXPECT_EQ(t.position, 2000000);
}

// Output 2 of slave 4 switches the drive on and output 3 selects downwards. Both end sensors use
// strict comparisons: the top end reads 0 at exactly 77000 and the bottom end reads 0 at exactly
// 1924000.
TEST_F(TargetTest, DriveUpAt70PerTickStopsAtTheTop) {
    t.position = 77069;
    t.digital4->outputs[2] = 1;
    step(0);
    EXPECT_EQ(t.digital6->inputs[2], 0);
    step(1);
    EXPECT_EQ(t.position, 76999);
    EXPECT_EQ(t.digital6->inputs[2], 1);
    t.position = 77070;
    step(1);
    EXPECT_EQ(t.position, 77000);
    EXPECT_EQ(t.digital6->inputs[2], 0) << "top end is below 77000";
    // One step counts for at most 1000 ticks, or 70000 units, so 77000 needs a second step to
    // reach the top; the third must leave it there.
    for (int i = 0; i < 3; ++i)
        step(1000);
    EXPECT_EQ(t.position, 0);

    t.digital4->outputs[3] = 1; // downwards
    t.position = 1923930;
    step(1);
    EXPECT_EQ(t.position, 1924000);
    EXPECT_EQ(t.digital6->inputs[1], 0) << "bottom end is above 1924000";
    step(1);
    EXPECT_EQ(t.digital6->inputs[1], 1);
    step(1000);
    step(1000);
    EXPECT_EQ(t.position, 2000000);
}

// Here output 2 stays off and the setpoint in channel 1 moves the carriage, with output 3 still
// choosing the direction. A value of 622 is too small to move it, even over 100 ticks.
TEST_F(TargetTest, SpeedChannelMovesFrom623) {
    t.position = 1000000;
    t.analogOut2->value1 = 622;
    t.digital4->outputs[3] = 1;
    step(100);
    EXPECT_EQ(t.position, 1000000);
    t.analogOut2->value1 = 623;
    step(1);
    EXPECT_EQ(t.position, 1000012); // 623 * 0.0028935184 * 7 = 12.6
    step(100);
    EXPECT_EQ(t.position, 1000012 + 1261);
    // The fraction is cut from the distance, not from the new position: 1261.86 counts as 1261
    // both ways, so going up lands exactly on 1000012. Rounding the position down instead would
    // give 1000011.
    t.digital4->outputs[3] = 0;
    step(100);
    EXPECT_EQ(t.position, 1000012);

    // Negative channel values count as 0, so a negative setpoint cannot reverse the drive.
    t.analogOut2->value1 = -4000;
    t.analogOut2->value0 = -1;
    step(100);
    EXPECT_EQ(t.speedSetpoint, 0.0f);
    EXPECT_EQ(t.displayValue, 0.0f);
    EXPECT_EQ(t.position, 1000012);
    t.analogOut2->value0 = 3456;
    step(0);
    EXPECT_NEAR(t.displayValue, 10.0, 1e-5);
}

// The carriage moves 70 * 1000 = 70000 because its time is capped. The cylinder moves 100 per tick
// without that cap and reaches its end stop.
TEST_F(TargetTest, LongPauseMovesCarriageAtMost1000TicksButCylinderFully) {
    t.position = 1000000;
    t.digital4->outputs[2] = 1;
    t.digital7->outputs[2] = 1;
    step(5000);
    EXPECT_EQ(t.position, 930000);
    EXPECT_EQ(t.stroke, 10000);
}

// The first jump is 1999999000 ticks. At 100 per tick the product does not fit into 32 bits, so
// the stroke must be limited without computing it in a plain int.
TEST_F(TargetTest, ClockJumpsNeitherOverflowNorGoBackwards) {
    t.digital7->outputs[2] = 1;
    clock.manualClock = 2000000000;
    t.update();
    EXPECT_EQ(t.stroke, 10000);
    t.digital7->outputs = {0, 0, 0, 1};
    clock.manualClock = 2147483647;
    t.update();
    EXPECT_EQ(t.stroke, 0);

    // Backwards: nothing moves, and the next step counts from the new time.
    t.digital7->outputs = {0, 0, 1, 0};
    clock.manualClock = 500;
    t.update();
    EXPECT_EQ(t.stroke, 0);
    EXPECT_EQ(t.lastTime, 500u);
    step(3);
    EXPECT_EQ(t.stroke, 300);
}

// Output 2 of slave 7 extends the cylinder and output 3 retracts it. Analog channel 0 follows the
// outputs, not the motion: it reads 1224 as soon as extending is commanded, before any time has
// passed.
TEST_F(TargetTest, CylinderAndItsSensors) {
    t.digital7->outputs = {0, 0, 1, 0};
    step(0);
    EXPECT_EQ(t.analogIn5->value0, 1224) << "extending, even without time";
    EXPECT_EQ(t.digital7->inputs[1], 1);
    step(50);
    EXPECT_EQ(t.stroke, 5000);
    EXPECT_EQ(t.digital6->inputs[0], 0) << "GlasLS needs more than 5000";
    EXPECT_EQ(t.digital7->inputs[0], 0);
    EXPECT_EQ(t.digital7->inputs[1], 0);
    step(1);
    EXPECT_EQ(t.digital6->inputs[0], 1);
    step(100);
    EXPECT_EQ(t.stroke, 10000);
    EXPECT_EQ(t.digital7->inputs[0], 1);

    t.digital7->outputs = {0, 0, 1, 1};
    step(10);
    EXPECT_EQ(t.stroke, 10000);
    EXPECT_EQ(t.analogIn5->value0, 0) << "both set: standing";
    t.digital7->outputs = {0, 0, 0, 0};
    step(10);
    EXPECT_EQ(t.analogIn5->value0, 0);

    // The end positions are strict too: extended needs more than 9990, retracted less than 10.
    t.stroke = 9990;
    step(0);
    EXPECT_EQ(t.digital7->inputs[0], 0);
    t.stroke = 10;
    step(0);
    EXPECT_EQ(t.digital7->inputs[1], 0);
    t.stroke = 9;
    step(0);
    EXPECT_EQ(t.digital7->inputs[1], 1);
    EXPECT_EQ(t.digital6->inputs[0], 0);
    // With the stroke at 9 the cylinder cannot trigger this sensor, so the 1 comes from the
    // visible glass alone.
    t.toggleWorkpiece(Target::glassVisible);
    step(0);
    EXPECT_EQ(t.digital6->inputs[0], 1);
}

// A sensor reads 1 when its workpiece flag is set and the position lies in the range, both bounds
// included. Flags are bit numbers, hence the shift when one is set.
TEST_F(TargetTest, ProximitySensorsAtTheirExactBounds) {
    struct Sensor {
        const char* name;
        int flag;
        DigitalASI* slave;
        int bit;
        int low, high;
        int outside; // reading outside the range
    };
    const Sensor sensors[] = {
        {"KapNS", Target::capacitiveVisible, t.digital4.get(), 2, 898626, 974624, 0},
        {"OptNS", Target::opticalVisible, t.digital4.get(), 3, 338955, 414953, 0},
        {"IndNS", Target::inductiveVisible, t.digital8.get(), 0, 1674618, 1826616, 0},
    };
    for (const auto& s : sensors) {
        t.workpiece = static_cast<std::uint8_t>(1 << s.flag);
        for (int p : {s.low - 1, s.low, s.high, s.high + 1}) {
            t.position = p;
            step(0);
            const int expected = (p >= s.low && p <= s.high) ? 1 : s.outside;
            EXPECT_EQ(s.slave->inputs[static_cast<std::size_t>(s.bit)], expected)
                << s.name << " at " << p;
        }
        // The middle of the range with no flag set shows that the position alone is not enough.
        t.workpiece = 0;
        t.position = (s.low + s.high) / 2;
        step(0);
        EXPECT_EQ(s.slave->inputs[static_cast<std::size_t>(s.bit)], 0) << s.name << " unseen";
    }
}

// D1 goes to 0 in two zones, 1674617 to 1712617 and 1788617 to 1826617, and reads 1 between and
// outside them. The zones reach one unit further out than the range of IndNS, so the two sets of
// bounds cannot be shared. Without a visible workpiece D1 stays 1 even inside a zone.
TEST_F(TargetTest, InductiveEdgeZones) {
    struct Case {
        int position, d1;
    };
    const Case cases[] = {
        {1674616, 1}, {1674617, 0}, {1712617, 0}, {1712618, 1}, {1750617, 1},
        {1788616, 1}, {1788617, 0}, {1826617, 0}, {1826618, 1},
    };
    t.workpiece = 1 << Target::inductiveVisible;
    for (const auto& c : cases) {
        t.position = c.position;
        step(0);
        EXPECT_EQ(t.digital8->inputs[1], c.d1) << c.position;
        EXPECT_EQ(t.digital8->inputs[2], 1);
    }
    t.workpiece = 0;
    t.position = 1700000;
    step(0);
    EXPECT_EQ(t.digital8->inputs[1], 1);
}

// The sensor in local input 8 reads 0 when an ejectable workpiece is at the station and 1
// otherwise. Ejection needs a rising edge on output 9, the workpiece in place and a stroke below
// 8000.
TEST_F(TargetTest, EjectionStationSensorAndSingleEjection) {
    for (int p : {500271, 500272, 576270, 576271}) {
        t.position = p;
        step(0);
        EXPECT_EQ(t.localInputs[8], 1) << "no ejectable workpiece, at " << p;
    }
    t.toggleWorkpiece(Target::ejectable);
    struct Case {
        int position, e10;
    };
    for (auto c : {Case{500271, 1}, Case{500272, 0}, Case{576270, 0}, Case{576271, 1}}) {
        t.position = c.position;
        step(0);
        EXPECT_EQ(t.localInputs[8], c.e10) << c.position;
    }

    // The edge is used up even though the cylinder blocks the ejection: lastEject becomes 1, so
    // freeing the way afterwards does nothing until the output has been 0 for an update.
    t.position = 540000;
    t.stroke = 8000;
    t.localOutputs[9] = 1;
    step(0);
    EXPECT_EQ(t.workpiece & 1, 1) << "cylinder in the way";
    EXPECT_EQ(t.lastEject, 1);
    t.stroke = 7999;
    step(0);
    EXPECT_EQ(t.workpiece & 1, 1) << "held, no edge";

    t.localOutputs[9] = 0;
    step(0);
    t.localOutputs[9] = 1;
    step(0);
    EXPECT_EQ(t.workpiece & 1, 0) << "ejected on the edge";
    EXPECT_EQ(t.localInputs[8], 0) << "the sensor follows at the next update";
    step(0);
    EXPECT_EQ(t.localInputs[8], 1);

    t.toggleWorkpiece(Target::ejectable);
    step(0);
    step(0);
    EXPECT_EQ(t.workpiece & 1, 1) << "held ejector does not eject a new workpiece";
}

TEST_F(TargetTest, UltrasonicDistanceAtBothEnds) {
    step(0);
    EXPECT_EQ(t.analogIn5->value1, 699);
    t.position = 2000000;
    step(0);
    EXPECT_EQ(t.analogIn5->value1, 3129);
}

// Within one update the bus exchange runs before the physics. Sensor bits computed now therefore
// travel in the next exchange, while outputs from the program already act on the motion of the
// same update.
TEST_F(TargetTest, SensorBitsReachTheProgramOneUpdateLater) {
    IO& io = *t.master;
    for (int bit = 0; bit <= 4; ++bit)
        io.setOutput(2, bit, 0);
    io.setOutput(2, 7, 1);
    t.position = 0;
    step(0); // first exchange; top end set after it
    ASSERT_EQ(t.master->ready, 1);
    EXPECT_EQ(io.getAnalogIn(2) & 0x000F, 0) << "address 7's nibble";
    EXPECT_EQ((io.getAnalogIn(2) >> 4) & 0xF, 0) << "address 6 not yet";
    t.master->phase = 2; // no dropout in the next cycle
    step(0);
    ASSERT_EQ(t.master->ready, 1);
    EXPECT_EQ((io.getAnalogIn(2) >> 4) & 0xF, 0b0100) << "address 6 D2: top end";
    EXPECT_EQ(io.getAnalogIn(2) & 0xF, 0b0010) << "address 7 D1: retracted";

    // Drive down at fixed speed: address 4's outputs D2 and D3 in bits 12..15 of AAW2.
    io.setAnalogOut(2, 0xC000);
    // The drive command needs a cycle without dropout as well. The 0xC000 sets D2 and D3 of
    // address 4, so 10 ticks at 70 go downwards to 700.
    t.master->phase = 2;
    step(10);
    EXPECT_EQ(t.position, 700);
}

} // namespace
} // namespace zok
