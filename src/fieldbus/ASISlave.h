#pragma once
#include <array>
#include <cstdint>

#include "core/Language.h"

namespace zok {

class KOPDraw;
struct Clock;

// Bits held at a value by a fault, whatever drives them: a mask of the four and their values.
struct StuckBits {
    int mask = 0;
    int value = 0;
    int apply(int nibble) const noexcept { return (nibble & ~mask) | (value & mask); }
};

// A bus slave at one address 1..31. A nibble on the bus is an int 0..15.
class ASISlave {
public:
    explicit ASISlave(int busAddress) : address(busAddress) {}
    virtual ~ASISlave() = default;
    ASISlave(const ASISlave&) = delete;
    ASISlave& operator=(const ASISlave&) = delete;

    // Takes the master's output nibble and answers with the slave's input nibble.
    virtual int exchange(int out);
    // The slave's status lines at x = 0 from y on, one lineHeight apart, in LANGUAGE.
    virtual void describe(KOPDraw& d, int y, Language language);
    // No data has reached the slave for a while (it is cut off the bus, or the bus has no
    // power): its watchdog switches its outputs off.
    virtual void watchdog() {}

    int address;
    // A fault: the slave does not answer; the master leaves it out of its exchange.
    bool missing = false;
};

// Four inputs to the program (set by the plant) and four outputs from it.
class DigitalASI : public ASISlave {
public:
    using ASISlave::ASISlave;

    int exchange(int out) override;
    void describe(KOPDraw& d, int y, Language language) override;
    void watchdog() override;

    // The input nibble the master gets: the plant's flags with their faults.
    int seenInputs() const noexcept { return stuckInputs.apply(nibbleOf(inputs)); }
    // Sets the outputs the actuators see from the nibble last taken from the master.
    void refreshOutputs() noexcept;

    // Four flags as a nibble, D0 = bit 0.
    static int nibbleOf(const std::array<int, 4>& flags) noexcept {
        int v = 0;
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i] != 0) v |= 1 << i;
        return v;
    }

    std::array<int, 4> inputs{};  // as the plant sets them
    std::array<int, 4> outputs{}; // as the actuators see them
    int taken = 0;                // the output nibble last taken from the master
    StuckBits stuckInputs;
    StuckBits stuckOutputs;
};

// What both analog kinds share: two channels moved over the bus in 3-bit pieces under a
// toggle-bit handshake. Bit 3 of a nibble is the toggle bit, bits 0..2 the field.
class AnalogASI : public ASISlave {
public:
    void describe(KOPDraw& d, int y, Language language) override;

    // A channel as the far side sees it: the master for an input slave, the actuator for an
    // output slave. A stuck channel gives its fault's value.
    int channelValue(int c) const noexcept {
        if (stuck[static_cast<unsigned>(c & 1)]) return stuckValue[static_cast<unsigned>(c & 1)];
        return c == 1 ? value1 : value0;
    }

    int value0 = 0;
    int value1 = 0;
    std::array<bool, 2> stuck{};
    std::array<int, 2> stuckValue{};
    int channel = 0;
    int state = 7;
    int toggle = 1; // toggle bit expected from the master next

protected:
    AnalogASI(int busAddress, const char* kindName) : ASISlave(busAddress), kindName_(kindName) {}

private:
    const char* kindName_;
};

// Sends value0 and value1 to the master: channel number, four pieces, status.
class AnalogInASI : public AnalogASI {
public:
    explicit AnalogInASI(int busAddress) : AnalogASI(busAddress, "Analog Eingabe Slave") {}

    int exchange(int out) override;

    int latched = 0; // the value being sent, taken at state 7
    int piece = 0;   // 3-bit field of the current reply
};

// Receives value0 and value1 from the master; a value not refreshed within 5000 ms of the
// clock falls back to 0.
class AnalogOutASI : public AnalogASI {
public:
    // The hold time runs on the simulation's clock.
    AnalogOutASI(int busAddress, const Clock& clock)
        : AnalogASI(busAddress, "Analog Ausgabe Slave"), clock_(&clock) {}

    int exchange(int out) override;
    void watchdog() override;

    static constexpr std::uint32_t holdTicks = 5000;

    std::uint32_t lastTake = 0;
    int accumulator = 0;

private:
    const Clock* clock_;
};

} // namespace zok
