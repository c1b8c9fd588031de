/*
 * Simulates a machine with a carriage, a cylinder, sensors and an ejector. Each update runs the
 * bus cycle first, then moves carriage and rod by the elapsed ticks and derives the sensor signals
 * from the new position, stroke and workpiece flags. The panel methods write switches, buttons and
 * joystick values straight into the inputs. Stuck-bit masks sit between the stored local signals
 * and what the program or the actuators see.
 */
#include "plant/Target.h"

#include <algorithm>

#include "core/Clock.h"

namespace zok {

namespace {

// Channel scale of the analog output slave and of the joystick (single precision, as the
// panel and the display compute them).
constexpr float outputScale = 0.0028935184f;
constexpr float joystickScale = 0.0028571428f;
constexpr float joystickPixels = 132.0f;

constexpr int bottomEndAbove = 1924000;
constexpr int topEndBelow = 77000;
constexpr int cylinderValue = 1224;
constexpr int strokePerTick = 100;
constexpr float driveSpeed = 10.0f;
// Channel 1 must reach 623 to move the carriage by setpoint: 623 x 0.0028935184 is about 1.803,
// while 622 gives about 1.7998.
constexpr float minimumSetpoint = 1.8f;

// Ultrasonic distance: (position + offset) / scale; the constants are single-precision values.
constexpr double sonarOffset = 576131.6875;
constexpr double sonarScale = 823.0452880859375;

constexpr bool within(int v, int low, int high) {
    return v >= low && v <= high;
}

} // namespace

Target::Target(const Clock& clock, BusRandom& random)
    : master(std::make_unique<ASIMaster>(random)), digital1(std::make_unique<DigitalASI>(1)),
      digital4(std::make_unique<DigitalASI>(4)), digital6(std::make_unique<DigitalASI>(6)),
      digital7(std::make_unique<DigitalASI>(7)), digital8(std::make_unique<DigitalASI>(8)),
      digital9(std::make_unique<DigitalASI>(9)), analogIn3(std::make_unique<AnalogInASI>(3)),
      analogIn5(std::make_unique<AnalogInASI>(5)),
      analogOut2(std::make_unique<AnalogOutASI>(2, clock)), clock_(&clock) {
    // The unique_ptr members keep ownership of the slaves; the master receives plain pointers to
    // them.
    master->setNextDevice(this);
    master->slaves.add(digital1.get());
    master->slaves.add(analogIn3.get());
    master->slaves.add(analogOut2.get());
    master->slaves.add(digital4.get());
    master->slaves.add(digital6.get());
    master->slaves.add(digital7.get());
    master->slaves.add(digital8.get());
    master->slaves.add(digital9.get());
    master->slaves.add(analogIn5.get());
    lastTime = clock.currentTicks();
    // A reading for the time before the first update, which replaces it with one derived from the
    // position.
    analogIn5->value1 = 700;
}

Target::~Target() = default;

int Target::getInput(int byte, int bit) {
    // A fault costs the plain path one test of a mask that is 0 without faults.
    if (byte == 0 && bit >= 0 && bit < 8) {
        if (stuckInputs.mask == 0) [[likely]]
            return localInputs[static_cast<std::size_t>(bit)];
        return seenInput(bit);
    }
    if (byte == 1 && bit == 0) return stuckInputs.mask == 0 ? localInputs[8] : seenInput(8);
    return 0;
}

// Keeps the program's value apart from the one the actuators see, so that refreshOutputs can
// restore it once a fault is lifted.
void Target::writeOutput(std::size_t k, int value) noexcept {
    writtenOutputs[k] = value;
    localOutputs[k] = value;
    if (stuckOutputs.mask != 0) [[unlikely]] {
        const int bit = static_cast<int>(k);
        if ((stuckOutputs.mask >> bit) & 1) localOutputs[k] = (stuckOutputs.value >> bit) & 1;
    }
}

// Bits 0 and 1 of byte 1 go to places 8 and 9; writes to other addresses are dropped.
void Target::setOutput(int byte, int bit, int value) {
    if (byte == 0 && bit >= 0 && bit < 8)
        writeOutput(static_cast<std::size_t>(bit), value);
    else if (byte == 1 && (bit == 0 || bit == 1))
        writeOutput(8 + static_cast<std::size_t>(bit), value);
}

void Target::refreshOutputs() noexcept {
    for (int k = 0; k < static_cast<int>(localOutputs.size()); ++k) {
        const auto i = static_cast<std::size_t>(k);
        localOutputs[i] =
            (stuckOutputs.mask >> k) & 1 ? (stuckOutputs.value >> k) & 1 : writtenOutputs[i];
    }
}

void Target::move(std::uint32_t elapsed, float speed) {
    elapsed = std::min(elapsed, moveLimit);
    if (einLS != 0) return;
    // Speed 10 over 100 ticks gives 10 x 100 x 7 = 7000 position units; the cast drops fractions
    // towards zero.
    position += static_cast<int>(speed * static_cast<float>(elapsed) * 7.0f);
    position = std::clamp(position, 0, positionMax);
}

void Target::update() {
    const std::uint32_t now = clock_->currentTicks();
    // A clock set back would make the unsigned difference wrap to a huge step; this way the step
    // is 0.
    if (lastTime > now) lastTime = now;
    const std::uint32_t elapsed = std::min(now - lastTime, maxElapsed);

    master->busCycle();

    displayValue = std::max(static_cast<float>(analogOut2->channelValue(0)) * outputScale, 0.0f);
    speedSetpoint = std::max(static_cast<float>(analogOut2->channelValue(1)) * outputScale, 0.0f);

    // Element 2 selects the fixed speed and outranks the setpoint; element 3 gives the direction,
    // non-zero towards larger positions.
    const auto& drive = digital4->outputs;
    if (driveFault != DriveFault::None) {
        // A blocked drive holds the carriage; a slow one runs at half its speed.
        if (driveFault == DriveFault::Slow) {
            if (drive[2] != 0)
                move(elapsed, drive[3] != 0 ? driveSpeed / 2 : -driveSpeed / 2);
            else if (speedSetpoint > minimumSetpoint)
                move(elapsed, drive[3] != 0 ? speedSetpoint / 2 : -speedSetpoint / 2);
        }
    } else if (drive[2] != 0) {
        move(elapsed, drive[3] != 0 ? driveSpeed : -driveSpeed);
    } else if (speedSetpoint > minimumSetpoint) {
        move(elapsed, drive[3] != 0 ? speedSetpoint : -speedSetpoint);
    }

    digital6->inputs[1] = position > bottomEndAbove;
    digital6->inputs[2] = position < topEndBelow;

    // The cast truncates: position 0 gives 699 and position 2000000 gives 3129.
    analogIn5->value1 = static_cast<int>((position + sonarOffset) / sonarScale);

    const bool inductive = (workpiece >> inductiveVisible) & 1;
    digital8->inputs[2] = 1;
    // The edge zones of the inductive sensor: near its field but not in its core.
    const bool edgeZone =
        !within(position, 1712618, 1788616) && within(position, 1750617 - 76000, 1750617 + 76000);
    // At 1700000 an inductive workpiece is in the edge zone, so this input is 0 while inputs[0] is
    // 1; at 1750000 both are 1.
    digital8->inputs[1] = !(inductive && edgeZone);
    digital8->inputs[0] = inductive && within(position, 1674618, 1826616);

    digital4->inputs[2] =
        ((workpiece >> capacitiveVisible) & 1) && within(position, 898626, 974624);
    digital4->inputs[3] = ((workpiece >> opticalVisible) & 1) && within(position, 338955, 414953);

    // Active low: 0 means that an ejectable workpiece is in the window.
    localInputs[8] = ((workpiece >> ejectable) & 1) && within(position, 500272, 576270) ? 0 : 1;

    const auto& cylinder = digital7->outputs;
    int extension = 0;
    // A blocked cylinder keeps its rod where it is, though its valve is open.
    const int travel = cylinderBlocked ? 0 : static_cast<int>(elapsed) * strokePerTick;
    // With both valves on or both off the rod stays where it is.
    if (cylinder[3] != 0 && cylinder[2] == 0) {
        stroke -= travel;
    } else if (cylinder[2] != 0 && cylinder[3] == 0) {
        stroke += travel;
        // This value follows the valve and not the rod, so a blocked or fully extended cylinder
        // still reports 1224.
        extension = cylinderValue;
    }
    stroke = std::clamp(stroke, 0, strokeMax);

    digital7->inputs[1] = stroke < 10;
    digital7->inputs[0] = stroke > 9990;
    digital6->inputs[0] = stroke > 5000 || ((workpiece >> glassVisible) & 1);
    analogIn5->value0 = extension;

    lastTime = now;

    // Acts on the rising edge of output 9, so an output that stays on ejects once. The input
    // tested here was computed above in the same step; it turns 1 in the next update, when the
    // flag is gone.
    if (localInputs[8] == 0 && localOutputs[9] != 0 && lastEject == 0 && stroke <= 7999)
        workpiece = static_cast<std::uint8_t>(workpiece & ~(1u << ejectable));
    lastEject = localOutputs[9];
}

void Target::toggleSwitch(int n) {
    if (n >= 0 && n < 8)
        localInputs[static_cast<std::size_t>(n)] = localInputs[static_cast<std::size_t>(n)] ? 0 : 1;
}

void Target::toggleButton(int k) {
    if (k < 0 || k >= 4) return;
    auto& state = buttons[static_cast<std::size_t>(k)];
    state = state ? 0 : 1;
    digital1->inputs[static_cast<std::size_t>(k)] = state != 0;
}

void Target::toggleEinLS() {
    einLS = einLS ? 0 : 1;
    digital4->inputs[0] = einLS;
}

// The sign of dy is flipped: dy = -66 gives 66 / 132 = 0.5 and a channel value of about 175.
void Target::setJoystick(int dx, int dy) {
    joystickY = static_cast<float>(-dy) / joystickPixels;
    joystickX = static_cast<float>(dx) / joystickPixels;
    analogIn3->value0 = static_cast<int>(joystickY / joystickScale);
    analogIn3->value1 = static_cast<int>(joystickX / joystickScale);
}

void Target::setArea(int m) {
    if (m < 0 || m > 3) return;
    auto& area = digital9->inputs;
    // Clearing first keeps at most one of the three bits set; m = 2 leaves 0, 1, 0.
    area[0] = area[1] = area[2] = 0;
    if (m > 0) area[static_cast<std::size_t>(m - 1)] = 1;
}

void Target::toggleWorkpiece(int bit) {
    if (bit >= 0 && bit <= 4) workpiece = static_cast<std::uint8_t>(workpiece ^ (1u << bit));
}

} // namespace zok
