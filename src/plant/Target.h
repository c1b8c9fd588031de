#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "core/IO.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/ASISlave.h"

namespace zok {

class BusRandom;
struct Clock;

// The machine the program drives. It serves the controller's local bytes E0/E1 and A0/A1
// (through the master) and talks to everything else through its bus slaves.
class Target : public IO {
public:
    // Workpiece flags (the panel's "Werkstück" check boxes).
    static constexpr int ejectable = 0;
    static constexpr int glassVisible = 1;
    static constexpr int inductiveVisible = 2;
    static constexpr int capacitiveVisible = 3;
    static constexpr int opticalVisible = 4;

    static constexpr int positionMax = 2000000;
    static constexpr int strokeMax = 10000;
    static constexpr unsigned moveLimit = 1000;
    // A clock jump is accounted for with at most this many ticks, so that elapsed x 100
    // stays far inside an int. Beyond 100 ticks the cylinder completes its stroke and beyond
    // 1000 the carriage moves no further, so the bound changes nothing that can be seen.
    static constexpr std::uint32_t maxElapsed = 1000000;

    // Motion and the bus run on the simulation's clock; the master draws from its random source.
    Target(const Clock& clock, BusRandom& random);
    ~Target() override;
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    int getInput(int byte, int bit) override;
    int inputCount() override { return 9; }
    void setOutput(int byte, int bit, int value) override;
    int outputCount() override { return 10; }

    // One plant step after a scan: bus cycle, then motion by the elapsed clock, then sensors.
    virtual void update();
    // Moves the carriage by speed x elapsed x 7 units (elapsed at most 1000 ticks); speed is
    // positive downwards. Does nothing while EinLS is on.
    void move(std::uint32_t elapsed, float speed);

    // Manual inputs of the panel. Indices outside their range are ignored.
    void toggleSwitch(int n); // Swt0..Swt7
    void toggleButton(int k); // Taste0..Taste3
    void toggleEinLS();
    void setJoystick(int dx, int dy); // knob offset in pixels, each -66..66
    void setArea(int m);              // 0 "aus", 1..3 "Bereich 1".."Bereich 3"
    void toggleWorkpiece(int bit);    // 0..4

    // A local input K (E0.0..E0.7, E1.0) as the CPU sees it: the plant's signal or its fault.
    int seenInput(int k) const noexcept {
        if ((stuckInputs.mask >> k) & 1) return (stuckInputs.value >> k) & 1;
        return localInputs[static_cast<std::size_t>(k)];
    }
    // Sets the outputs the actuators see from what the program wrote last.
    void refreshOutputs() noexcept;
    void writeOutput(std::size_t k, int value) noexcept;

    enum class DriveFault { None, Blocked, Slow };

    std::array<int, 9> localInputs{};   // as the plant and the panel set them
    std::array<int, 10> localOutputs{}; // as the actuators (lamps, LEDs, ejector) see them
    std::array<int, 10> writtenOutputs{};
    // Faults, set by the fault table: local inputs (bit K = input K) held for the CPU, local
    // outputs held for the actuators, and the mechanics.
    StuckBits stuckInputs;
    StuckBits stuckOutputs;
    DriveFault driveFault = DriveFault::None;
    bool cylinderBlocked = false;
    std::array<int, 4> buttons{};
    std::unique_ptr<ASIMaster> master;
    std::unique_ptr<DigitalASI> digital1;
    std::unique_ptr<DigitalASI> digital4;
    std::unique_ptr<DigitalASI> digital6;
    std::unique_ptr<DigitalASI> digital7;
    std::unique_ptr<DigitalASI> digital8;
    std::unique_ptr<DigitalASI> digital9;
    std::unique_ptr<AnalogInASI> analogIn3;
    std::unique_ptr<AnalogInASI> analogIn5;
    std::unique_ptr<AnalogOutASI> analogOut2;
    float joystickY = 0;
    float joystickX = 0;
    float displayValue = 0;
    float speedSetpoint = 0;
    int position = 0;
    std::uint32_t lastTime = 0;
    int einLS = 0;
    int stroke = 0;
    int lastEject = 0;
    std::uint8_t workpiece = 0;

private:
    const Clock* clock_;
};

} // namespace zok
