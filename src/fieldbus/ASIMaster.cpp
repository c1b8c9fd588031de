/*
 * Simulates the bus master between the CPU's I/O calls and the slaves. The program sets the run
 * and bank bits through setOutput() and exchanges words through the analog calls, while busCycle()
 * moves those words to and from the slaves as nibbles. A dropout clears ready, which closes the
 * word area until a later cycle completes an exchange.
 */
#include "fieldbus/ASIMaster.h"

#include <algorithm>

#include "core/CPUException.h"
#include "fieldbus/ASISlave.h"
#include "fieldbus/BusRandom.h"

namespace zok {

void SlaveTable::add(ASISlave* slave) {
    if (slave == nullptr) return;
    if (slave->address < 0 || slave->address >= size) raise("Slave address out of range");
    entries_[static_cast<std::size_t>(slave->address)] = slave;
}

int SlaveTable::exchange(int address, int out) {
    ASISlave* slave = at(address);
    return slave && !slave->missing ? slave->exchange(out) : 0;
}

ASISlave* SlaveTable::at(int address) const noexcept {
    if (address < 0 || address >= size) return nullptr;
    return entries_[static_cast<std::size_t>(address)];
}

int ASIMaster::getInput(int byte, int bit) {
    if (byte == statusByte) return bit == readyBit ? ready : 0;
    return nextDevice ? nextDevice->getInput(byte, bit) : 0;
}

int ASIMaster::inputCount() {
    return std::max(ownBits, nextDevice ? nextDevice->inputCount() : 0);
}

void ASIMaster::setOutput(int byte, int bit, int value) {
    if (byte != statusByte) {
        if (nextDevice) nextDevice->setOutput(byte, bit, value);
        return;
    }
    if (bit == runBit) {
        running = value;
        // Stopping closes the word area at once, without waiting for the next busCycle().
        if (value == 0) ready = 0;
    } else if (bit >= 0 && bit <= 4) {
        if (value != 0)
            bank |= 1 << bit;
        else
            bank &= ~(1 << bit);
    }
}

int ASIMaster::outputCount() {
    return std::max(ownBits, nextDevice ? nextDevice->outputCount() : 0);
}

// The bank starts at 8, so the area stays closed until the program clears bank bit 3.
bool ASIMaster::wordAreaOpen(int address) const noexcept {
    return bank == 0 && ready == 1 && address >= 0 && address <= 2 * (wordCount - 1) &&
           address % 2 == 0;
}

void ASIMaster::setAnalogOut(int address, int value) {
    if (wordAreaOpen(address))
        outputWords[static_cast<std::size_t>(address / 2)] = static_cast<std::uint16_t>(value);
}

int ASIMaster::getAnalogIn(int address) {
    if (wordAreaOpen(address)) return inputWords[static_cast<std::size_t>(address / 2)];
    // A refused read also takes a draw, which shifts the dropouts that follow.
    return random_->next();
}

void ASIMaster::busCycle() {
    if (running == 0) {
        ready = 0;
        return;
    }
    if (powerFailed) {
        // Without power no slave answers: nothing comes in, and the data is never valid.
        ready = 0;
        inputWords.fill(0);
        return;
    }
    const int p = phase;
    if (p < 0) {
        phase = p + 1;
        return;
    }
    // The count is drawn anew after each exchange, so a draw of 1 drops the next powered, running
    // cycle, while 2 to 4 lead to another exchange.
    if (p > 0) {
        phase = p - 1;
        if (phase == 0) {
            ready = 0;
            // With -3 the next three cycles only count up; the one after them finds 0 and
            // exchanges.
            phase = -(1 + random_->next() % 4);
            return;
        }
    }
    for (int a = 1; a < SlaveTable::size; ++a) {
        auto& in = inputWords[static_cast<std::size_t>(a / 4)];
        // Four addresses share a word, the lowest in the top nibble: address 5 is in word 1 at
        // shift 8.
        const int s = 4 * (3 - a % 4);
        const int out = (outputWords[static_cast<std::size_t>(a / 4)] >> s) & 15;
        const int nibble = slaves.exchange(a, out) & 15;
        in = static_cast<std::uint16_t>((in & ~(15 << s)) | (nibble << s));
    }
    ready = 1;
    phase = 1 + random_->next() % 4;
}

} // namespace zok
