/*
 * Implements the boxes that need their own arithmetic and decides which operands the compiled scan
 * may reach directly. Each box does nothing unless the top of the stack is 1. wordForm asks
 * inlineOperand about both operands; if either is refused, the empty form leaves the work to
 * execute.
 */
#include "instructions/WordOps.h"

#include <cmath>

#include "operands/Parameters.h"

namespace zok {

template <> void FILL_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    int n = op3->getByte();
    // Read once before the loop, so a destination overlapping op1 cannot change the value midway.
    WordWidth::Value v = WordWidth::get(*op1);
    for (int i = 0; i < n; ++i)
        WordWidth::setAt(*op2, i, v);
}

template <> void SWAP_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    WordWidth::Value v = WordWidth::get(*op1);
    // 0x1234 gives 0x3400 | 0x12 = 0x3412.
    WordWidth::set(*op1, (v & 0xFF) << 8 | v >> 8);
}

template <> void MUL_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    std::uint32_t u = WordWidth::get(*op1);
    std::uint32_t v = LongWidth::get(*op2) & 0xFFFF;
    // Unsigned: 65535 * 65535 does not fit a signed 32-bit product.
    LongWidth::set(*op2, u * v);
}

template <> void DIV_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    std::uint32_t d = WordWidth::get(*op1);
    if (d == 0) return;
    std::uint32_t v = LongWidth::get(*op2) & 0xFFFF;
    // 17 divided by 5 stores remainder 2 in the high word and quotient 3 in the low word:
    // 0x00020003.
    LongWidth::set(*op2, (v % d) << 16 | v / d);
}

template <> void SQRT_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    float x = op1->getReal();
    if (x >= 0.0f) op2->setReal(std::sqrt(x)); // false for NaN as well
}

std::int32_t truncateReal(float x) noexcept {
    // 2^31 is exact in a float; every float below it and at or above -2^31 fits.
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(x);
}

template <> void TRUNC_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    op2->setLong(truncateReal(op1->getReal()));
}

template <> void DTR_Op::execute(CPU& cpu) {
    if (!cpu.top()) return;
    // A float holds 24 significant bits, so larger values may be rounded: 16777217 becomes
    // 16777216.
    op2->setReal(static_cast<float>(op1->getLong()));
}

} // namespace zok

namespace zok {

namespace {

// Refuses an operand of another type than P, one without a direct byte, or one not directly
// writable when writing is asked for.
template <class P> InlineOperand areaOperand(Parameter& p, bool write) {
    auto* area = dynamic_cast<P*>(&p);
    if (!area || !area->directByte() || (write && !area->directWrite())) return {};
    return {area->directByte(), false, 0};
}

} // namespace

InlineOperand inlineOperand(Parameter& p, int bytes, bool write) {
    if (auto* number = dynamic_cast<NumParameter*>(&p)) {
        if (write) return {};
        // Cut as the width's get cuts it: the low bytes of the constant.
        const auto value = static_cast<std::uint32_t>(number->value());
        // Four bytes take the value whole, since a shift by 32 would be undefined; -1 cut to one
        // byte gives 0xFF.
        return {nullptr, true,
                bytes == 4 ? value : value & ((std::uint32_t{1} << (8 * bytes)) - 1)};
    }
    switch (bytes) {
    case 1:
        return areaOperand<ByteParameter>(p, write);
    case 2:
        return areaOperand<WordParameter>(p, write);
    case 4:
        return areaOperand<LongParameter>(p, write);
    default:
        return {};
    }
}

InlineForm wordForm(InlineKind kind, int bytes, Parameter& in, Parameter& out, bool writesOut) {
    InlineForm form;
    form.in = inlineOperand(in, bytes, false);
    form.out = inlineOperand(out, bytes, writesOut);
    if (!form.in.usable() || !form.out.usable()) return {};
    form.kind = kind;
    form.width = static_cast<std::uint8_t>(bytes);
    return form;
}

} // namespace zok
