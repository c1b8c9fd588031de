#pragma once
#include <array>
#include <cstdint>

#include "core/IO.h"

namespace zok {

class ASISlave;
class BusRandom;

// The slaves by bus address 0..31; the table does not own them. Address 0 may hold an entry
// but is never exchanged.
class SlaveTable {
public:
    static constexpr int size = 32;

    // A later slave at the same address replaces the earlier one. Raises CPUException for an
    // address outside 0..31.
    void add(ASISlave* slave);
    // An empty address answers 0.
    int exchange(int address, int out);
    // The slave at the address, or null (also for an address outside 0..31).
    ASISlave* at(int address) const noexcept;

private:
    std::array<ASISlave*, size> entries_{};
};

// The IO device the CPU sees. Byte 2 is its own status (E2.1 ready) and control byte
// (A2.0..A2.4 bank, A2.7 run); every other bit goes through to the device behind it. The
// analog words AEW0..AEW14 / AAW0..AAW14 are its word area of slave nibbles.
class ASIMaster : public IO {
public:
    static constexpr int statusByte = 2;
    static constexpr int readyBit = 1;
    static constexpr int runBit = 7;
    static constexpr int wordCount = 8;
    static constexpr int ownBits = 24; // bytes 0..2 are always transferred

    // The random source is the simulation's: dropouts and random analog reads draw from it.
    explicit ASIMaster(BusRandom& random) noexcept : random_(&random) {}
    ~ASIMaster() = default;
    ASIMaster(const ASIMaster&) = delete;
    ASIMaster& operator=(const ASIMaster&) = delete;

    void setNextDevice(IO* device) noexcept { nextDevice = device; }

    int getInput(int byte, int bit) override;
    int inputCount() override;
    void setOutput(int byte, int bit, int value) override;
    int outputCount() override;
    // Only with bank 0, the bus ready and an even address 0..14; otherwise the write is lost.
    void setAnalogOut(int address, int value) override;
    // Under the same condition the word 0..65535, otherwise a random number 0..32767.
    int getAnalogIn(int address) override;

    // One bus cycle: exchanges a nibble with every address 1..31, or is part of a dropout.
    virtual void busCycle();

    IO* nextDevice = nullptr;
    int ready = 0;
    int bank = 8;
    int running = 0;
    // > 0: exchanges left before the next may drop out; < 0: dropout cycles left.
    int phase = 2;
    std::array<std::uint16_t, wordCount> inputWords{};
    std::array<std::uint16_t, wordCount> outputWords{};
    SlaveTable slaves;
    // A fault: the bus has no power.
    bool powerFailed = false;

private:
    bool wordAreaOpen(int address) const noexcept;
    BusRandom* random_;
};

} // namespace zok
