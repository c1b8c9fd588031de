#pragma once
#include <cstdint>
#include <type_traits>

#include "core/CPU.h"
#include "instructions/TableOperation.h"
#include "instructions/Widths.h"

namespace zok {

// Every box acts only while the top of the stack is 1, reads nothing otherwise, and leaves
// the stack as it is.

// MOVB IN, OUT
template <class W> class MoveOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    InlineForm inlineForm() override {
        if constexpr (requires { W::bytes; }) {
            if constexpr (!std::is_same_v<W, RealBitsWidth>)
                return wordForm(InlineKind::Move, W::bytes, *op1, *op2, true);
        }
        return {};
    }
    void execute(CPU& cpu) override {
        if (cpu.top()) W::set(*op2, W::get(*op1));
    }
};

using MOVB_Op = MoveOp<ByteWidth>;
using MOVW_Op = MoveOp<WordWidth>;
using MOVD_Op = MoveOp<LongWidth>;
using MOVR_Op = MoveOp<RealBitsWidth>;

// BMB IN, OUT, N copies upwards element by element without a buffer, so a destination
// that starts inside the source repeats the first elements.
template <class W> class BlockMoveOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override {
        if (!cpu.top()) return;
        int n = op3->getByte();
        for (int i = 0; i < n; ++i)
            W::setAt(*op2, i, W::getAt(*op1, i));
    }
};

using BMB_Op = BlockMoveOp<ByteWidth>;
using BMW_Op = BlockMoveOp<WordWidth>;
using BMD_Op = BlockMoveOp<LongWidth>;

// FILL IN, OUT, N
using FILL_Op = PlainOp<struct Fill>;
template <> void FILL_Op::execute(CPU& cpu);

// SWAP takes a second operand for the sake of its box but never touches it.
using SWAP_Op = PlainOp<struct Swap>;
template <> void SWAP_Op::execute(CPU& cpu);

enum class Binary { Add, Sub, Mul, Div, And, Or, Xor };

// INOUT := INOUT op IN, i.e. op2 := op2 op op1. Integers wrap in the operand's width; a
// real division by zero (either sign) leaves op2 alone.
template <class W, Binary B> class BinaryOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    InlineForm inlineForm() override {
        if constexpr (requires { W::bytes; } && (B == Binary::Add || B == Binary::Sub))
            return wordForm(B == Binary::Add ? InlineKind::Add : InlineKind::Subtract, W::bytes,
                            *op1, *op2, true);
        return {};
    }
    void execute(CPU& cpu) override {
        if (!cpu.top()) return;
        typename W::Value in = W::get(*op1);
        if constexpr (B == Binary::Div)
            if (in == 0) return;
        W::set(*op2, apply(W::get(*op2), in));
    }

private:
    static typename W::Value apply(typename W::Value a, typename W::Value b) {
        if constexpr (B == Binary::Add)
            return a + b;
        else if constexpr (B == Binary::Sub)
            return a - b;
        else if constexpr (B == Binary::Mul)
            return a * b;
        else if constexpr (B == Binary::Div)
            return a / b;
        else if constexpr (B == Binary::And)
            return a & b;
        else if constexpr (B == Binary::Or)
            return a | b;
        else
            return a ^ b;
    }
};

using addI_Op = BinaryOp<WordWidth, Binary::Add>;
using subI_Op = BinaryOp<WordWidth, Binary::Sub>;
using addD_Op = BinaryOp<LongWidth, Binary::Add>;
using subD_Op = BinaryOp<LongWidth, Binary::Sub>;
using addR_Op = BinaryOp<RealWidth, Binary::Add>;
using subR_Op = BinaryOp<RealWidth, Binary::Sub>;
using mulR_Op = BinaryOp<RealWidth, Binary::Mul>;
using divR_Op = BinaryOp<RealWidth, Binary::Div>;
using UNDB_Op = BinaryOp<ByteWidth, Binary::And>;
using UNDW_Op = BinaryOp<WordWidth, Binary::And>;
using UNDD_Op = BinaryOp<LongWidth, Binary::And>;
using ORB_Op = BinaryOp<ByteWidth, Binary::Or>;
using ORW_Op = BinaryOp<WordWidth, Binary::Or>;
using ORD_Op = BinaryOp<LongWidth, Binary::Or>;
using XORB_Op = BinaryOp<ByteWidth, Binary::Xor>;
using XORW_Op = BinaryOp<WordWidth, Binary::Xor>;
using XORD_Op = BinaryOp<LongWidth, Binary::Xor>;

// MUL IN, INOUT: 16 x 16 bits unsigned into the double word.
using MUL_Op = PlainOp<struct Multiply>;
template <> void MUL_Op::execute(CPU& cpu);

// DIV IN, INOUT: quotient in the low word, remainder in the high word.
using DIV_Op = PlainOp<struct Divide>;
template <> void DIV_Op::execute(CPU& cpu);

using SQRT_Op = PlainOp<struct SquareRoot>;
template <> void SQRT_Op::execute(CPU& cpu);

using TRUNC_Op = PlainOp<struct Truncate>;
template <> void TRUNC_Op::execute(CPU& cpu);

using DTR_Op = PlainOp<struct DoubleToReal>;
template <> void DTR_Op::execute(CPU& cpu);

// A real truncated toward zero; NaN and values outside the 32-bit range give the
// smallest double word.
std::int32_t truncateReal(float x) noexcept;

enum class Unary { Inc, Dec, Invert };

template <class W, Unary U> class UnaryOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override {
        if (!cpu.top()) return;
        typename W::Value v = W::get(*op1);
        if constexpr (U == Unary::Inc)
            v += 1;
        else if constexpr (U == Unary::Dec)
            v -= 1;
        else
            v = ~v;
        W::set(*op1, v & W::mask);
    }
};

using INCB_Op = UnaryOp<ByteWidth, Unary::Inc>;
using INCW_Op = UnaryOp<WordWidth, Unary::Inc>;
using INCD_Op = UnaryOp<LongWidth, Unary::Inc>;
using DECB_Op = UnaryOp<ByteWidth, Unary::Dec>;
using DECW_Op = UnaryOp<WordWidth, Unary::Dec>;
using DECD_Op = UnaryOp<LongWidth, Unary::Dec>;
using INVB_Op = UnaryOp<ByteWidth, Unary::Invert>;
using INVW_Op = UnaryOp<WordWidth, Unary::Invert>;
using INVD_Op = UnaryOp<LongWidth, Unary::Invert>;

enum class Shift { Left, Right, RotateLeft, RotateRight };

// SLW INOUT, N. A shift by the width or more (N goes up to 255) clears the operand; a
// rotation turns by N modulo the width.
template <class W, Shift S> class ShiftOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override {
        if (!cpu.top()) return;
        typename W::Value v = W::get(*op1);
        int n = op2->getByte() & 0xFF;
        W::set(*op1, shift(v, n));
    }

    static typename W::Value shift(typename W::Value v, int n) {
        constexpr int bits = W::bits;
        if constexpr (S == Shift::Left || S == Shift::Right) {
            if (n >= bits) return 0;
            return (S == Shift::Left ? v << n : v >> n) & W::mask;
        } else {
            int k = n % bits;
            if (k == 0) return v;
            if constexpr (S == Shift::RotateRight) k = bits - k;
            return ((v << k) | (v >> (bits - k))) & W::mask;
        }
    }
};

using SLB_Op = ShiftOp<ByteWidth, Shift::Left>;
using SLW_Op = ShiftOp<WordWidth, Shift::Left>;
using SLD_Op = ShiftOp<LongWidth, Shift::Left>;
using SRB_Op = ShiftOp<ByteWidth, Shift::Right>;
using SRW_Op = ShiftOp<WordWidth, Shift::Right>;
using SRD_Op = ShiftOp<LongWidth, Shift::Right>;
using RLB_Op = ShiftOp<ByteWidth, Shift::RotateLeft>;
using RLW_Op = ShiftOp<WordWidth, Shift::RotateLeft>;
using RLD_Op = ShiftOp<LongWidth, Shift::RotateLeft>;
using RRB_Op = ShiftOp<ByteWidth, Shift::RotateRight>;
using RRW_Op = ShiftOp<WordWidth, Shift::RotateRight>;
using RRD_Op = ShiftOp<LongWidth, Shift::RotateRight>;

} // namespace zok
