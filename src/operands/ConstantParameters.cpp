/*
 * Prints constants as operand text, each after one space, and gives a real's bit pattern as its
 * double word.
 */
#include "operands/ConstantParameters.h"

#include "core/Portable.h"
#include "core/Writer.h"

namespace zok {

void NumParameter::print(Writer& w) const {
    w.putChar(' ');
    if (base_ != 10) {
        w.putInt(base_);
        w.putChar('#');
    } else if (negative_ && value_ < 0) {
        w.putInt(value_);
        return;
    }
    // A stored -1 without the minus mark becomes 4294967295 through the cast.
    w.putNumber(static_cast<unsigned>(base_), static_cast<std::uint32_t>(value_));
}

void FloatParameter::print(Writer& w) const {
    w.putChar(' ');
    w.putFloat(value_);
}

std::int32_t FloatParameter::getLong() {
    return bitCast<std::int32_t>(value_);
}

void StringParameter::print(Writer& w) const {
    w.putChar(' ');
    w.putString(text_);
}

} // namespace zok
