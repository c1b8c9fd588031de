#include "operands/AreaParameters.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/IO.h"
#include "core/Writer.h"

namespace zok {

namespace {

int clampToInt(std::int64_t v) noexcept {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Byte and bit of the bit `index` places after (address, bit); bit 7 is followed by bit 0
// of the next byte.
struct BitPosition {
    int byte;
    int bit;
};

BitPosition bitAfter(int address, int bit, int index) noexcept {
    std::int64_t n = std::int64_t{address} * 8 + bit + index;
    // Arithmetic shift and mask give floor division, so negative indices stay consistent.
    return {clampToInt(n >> 3), static_cast<int>(n & 7)};
}

} // namespace

AreaParameter::AreaParameter(int kind, std::uint8_t access, MemField& area, int address, int width)
    : Parameter(kind, AccessFlags{access, access}), area_(&area), address_(address) {
    // The special memory has rules for writes only, so its bytes are read in place too.
    const bool plain = typeid(area) == typeid(MemField);
    if ((plain || typeid(area) == typeid(SMField)) && address >= 0 &&
        address <= area.size() - width) {
        direct_ = area.rawBytes() + address;
        directWrite_ = plain && !area.writeProtected();
    }
}

int AreaParameter::offset(int address, int index, int step) noexcept {
    return clampToInt(std::int64_t{address} + std::int64_t{index} * step);
}

const char* AreaParameter::prefix() const noexcept {
    switch (kind_) {
    case KindE:
        return "E";
    case KindA:
        return "A";
    case KindM:
        return "M";
    case KindV:
        return "V";
    case KindS:
        return "S";
    case KindSM:
        return "SM";
    default:
        return "";
    }
}

BitParameter::BitParameter(int kind, MemField& area, int address, int bit)
    : AreaParameter(kind, ReadBit | WriteBit, area, address, 1), bit_(bit) {}

void BitParameter::print(Writer& w) const {
    w.putChar(' ');
    w.putString(prefix());
    w.putInt(address_);
    w.putChar('.');
    w.putInt(bit_);
}

int BitParameter::getBitAt(int i) {
    BitPosition p = bitAfter(address_, bit_, i);
    return area_->getBit(p.byte, p.bit);
}

void BitParameter::setBitAt(int i, int value) {
    BitPosition p = bitAfter(address_, bit_, i);
    area_->setBit(p.byte, p.bit, value);
}

void BitParameter::setBits(int n, int value) {
    for (int i = 0; i < n; ++i)
        setBitAt(i, value);
}

void BitParameter::setBitsImmediate(CPU& cpu, int n, int value) {
    for (int i = 0; i < n; ++i) {
        BitPosition p = bitAfter(address_, bit_, i);
        area_->setBit(p.byte, p.bit, value);
        if (cpu.io) cpu.io->setOutput(p.byte, p.bit, value ? 1 : 0);
    }
}

// Without an attached device the CPU behaves as if a plain IO were attached.
int BitParameter::readInputImmediate(CPU& cpu) {
    if (kind_ != KindE) raise("Only E supported");
    return cpu.io && cpu.io->getInput(address_, bit_) ? 1 : 0;
}

void BitParameter::writeOutputImmediate(CPU& cpu, int value) {
    if (kind_ != KindA) raise("Only A supported");
    if (cpu.io) cpu.io->setOutput(address_, bit_, value ? 1 : 0);
}

template <int Bytes> void SizedAreaParameter<Bytes>::print(Writer& w) const {
    w.putChar(' ');
    w.putString(prefix());
    w.putChar(Width::letter);
    w.putInt(address_);
}

template class SizedAreaParameter<1>;
template class SizedAreaParameter<2>;
template class SizedAreaParameter<4>;

} // namespace zok
