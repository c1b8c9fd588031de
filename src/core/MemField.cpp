/*
 * Stores an area as a range-checked byte array and builds bits, words and double words on top of
 * it, high byte first. The wider accessors work byte by byte through getByte and setByte, so an
 * override of setByte in SMField also shapes its bit, word and long writes. SMField's system
 * setters bypass that override and store into data_ directly.
 */
#include "core/MemField.h"

#include <cstring>

#include "core/CPUException.h"

namespace zok {

// A negative size becomes 0, which leaves no valid address. data_ is sized from size_, so size_
// must stay declared before it; the array starts out zeroed.
MemField::MemField(int size, int writeProtected)
    : size_(size < 0 ? 0 : size), data_(std::make_unique<std::uint8_t[]>(size_)),
      writeProtected_(writeProtected) {}

MemField::~MemField() = default;

void MemField::checkProtection() const {
    if (writeProtected_) raise("Field is writeprotected");
}

int MemField::getBit(int address, int bit) {
    return (getByte(address) >> bit) & 1;
}

int MemField::getByte(int address) {
    if (address < 0 || address >= size_) raise("Out of field read");
    return data_[address];
}

// The bytes are read one after another so that address + 1 is formed only once address
// itself has passed the range check.
int MemField::getWord(int address) {
    int high = getByte(address);
    int low = getByte(address + 1);
    // Bytes 0x12 and 0x34 give 0x1234; the result is 0 to 65535, never negative.
    return high << 8 | low;
}

std::int32_t MemField::getLong(int address) {
    std::uint32_t value = 0;
    // Collected unsigned so that a high top byte shifts without signed overflow; FF FF FF FE comes
    // out as -2.
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<std::uint32_t>(getByte(address + i));
    return static_cast<std::int32_t>(value);
}

void MemField::setBit(int address, int bit, int value) {
    checkProtection();
    // The byte is read first to keep its other bits, so an address out of range raises the read
    // error here, not the write error.
    setByte(address, withBits(static_cast<std::uint8_t>(getByte(address)),
                              static_cast<std::uint8_t>(1u << bit), value));
}

void MemField::setByte(int address, int value) {
    checkProtection();
    if (address < 0 || address >= size_) raise("Out of field write");
    // The cast keeps the low eight bits, which setWord and setLong rely on when they pass unmasked
    // values.
    data_[address] = static_cast<std::uint8_t>(value);
}

// Not atomic: bytes already stored before a failing one keep their new values.
void MemField::setWord(int address, int value) {
    checkProtection();
    setByte(address, value >> 8);
    setByte(address + 1, value);
}

void MemField::setLong(int address, std::int32_t value) {
    checkProtection();
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        setByte(address + i, static_cast<int>(bits >> (24 - 8 * i)));
}

void MemField::clear() {
    if (size_ > 0) std::memset(data_.get(), 0, static_cast<std::size_t>(size_));
}

void SMField::setByte(int address, int value) {
    // The test is made per byte: a word written at 29 loses its high byte and still stores its low
    // byte at 30.
    if (address < readOnlyBytes) return; // the program cannot change the system bytes
    MemField::setByte(address, value);
}

void SMField::setBitSystem(int address, int bit, int value) {
    setByteSystem(address, withBits(static_cast<std::uint8_t>(getByte(address)),
                                    static_cast<std::uint8_t>(1u << bit), value));
}

void SMField::setByteSystem(int address, int value) {
    if (address < 0 || address >= size_) raise("Out of field write");
    data_[address] = static_cast<std::uint8_t>(value);
}

} // namespace zok
