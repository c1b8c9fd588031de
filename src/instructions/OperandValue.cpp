/*
 * Turns an operand's current value into text, first by its kind, then by the type letter, and if
 * that letter does not settle it, by listing each width the operand's direct access flags allow.
 */
#include "instructions/OperandValue.h"

#include <cstdint>

#include "core/Writer.h"
#include "operands/Parameter.h"

namespace zok {

namespace {

void putLong(Writer& w, Parameter& p) {
    // Double words are shown unsigned, so -1 appears as 4294967295.
    w.putUnsigned(static_cast<std::uint32_t>(p.getLong()));
}

} // namespace

void printOperandValue(Writer& w, Parameter& p, char typeLetter) {
    int kind = p.kind();
    if (kind == KindSubroutine || kind == KindConstant) return;
    if (kind == KindTimer || kind == KindCounter) {
        w.putInt(p.getBit());
        w.putChar(':');
        w.putUnsigned(static_cast<std::uint32_t>(p.getWord() & 0xFFFF));
        return;
    }
    std::uint8_t flags = p.access().direct;
    switch (typeLetter) {
    case 'B':
        if (flags & ReadByte) return w.putInt(p.getByte());
        break;
    case 'W':
        if (flags & ReadWord) return w.putInt(p.getWord());
        break;
    case 'D':
        if (flags & ReadLong) return putLong(w, p);
        break;
    case 'R':
        if (flags & ReadLong) return w.putFloat(p.getReal());
        break;
    case 'I':
        if (flags & ReadBit) return w.putInt(p.getBit());
        break;
    default:
        break;
    }
    // Reached when the letter is unknown or its width unreadable. Colons go only between values,
    // so a bit 1 and a byte 5 give 1:5, and an operand with no readable width writes nothing.
    bool first = true;
    auto separate = [&] {
        if (!first) w.putChar(':');
        first = false;
    };
    if (flags & ReadBit) separate(), w.putInt(p.getBit());
    if (flags & ReadByte) separate(), w.putInt(p.getByte());
    if (flags & ReadWord) separate(), w.putInt(p.getWord());
    if (flags & ReadLong) separate(), putLong(w, p);
}

} // namespace zok
