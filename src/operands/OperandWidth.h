#pragma once
#include <cstdint>

#include "core/Forces.h"
#include "operands/Parameter.h"

namespace zok {

// The widths an operand is read, written and forced in; every tool that shows or sets an
// operand's value (the variable table, the script) takes its width from here.
enum class OperandWidth : std::uint8_t { Bit, Byte, Word, Long };

// The operand's own width: the widest it can be read or written in. A timer's or counter's
// value is a word; an accumulator is a double word.
inline OperandWidth operandWidth(const Parameter& p) {
    const std::uint8_t a = p.access().direct;
    const auto any = static_cast<std::uint8_t>((a | (a >> 4)) & 0x0F);
    if (any & ReadLong) return OperandWidth::Long;
    if (any & ReadWord) return OperandWidth::Word;
    if (any & ReadByte) return OperandWidth::Byte;
    return OperandWidth::Bit;
}

// A timer or a counter: a bit and a value in one operand.
inline bool holdsRecord(const Parameter& p) {
    return p.kind() == KindTimer || p.kind() == KindCounter;
}

constexpr int bitsOf(OperandWidth w) {
    switch (w) {
    case OperandWidth::Bit:
        return 1;
    case OperandWidth::Byte:
        return 8;
    case OperandWidth::Word:
        return 16;
    case OperandWidth::Long:
        break;
    }
    return 32;
}

// How an integer of that width is forced.
constexpr ForceWidth forceWidthOf(OperandWidth w) {
    switch (w) {
    case OperandWidth::Bit:
        return ForceWidth::Bit;
    case OperandWidth::Byte:
        return ForceWidth::Byte;
    case OperandWidth::Word:
        return ForceWidth::Word;
    case OperandWidth::Long:
        break;
    }
    return ForceWidth::Long;
}

} // namespace zok
