#pragma once

#include "instructions/BitLogic.h"
#include "instructions/Widths.h"

namespace zok {

enum class Relation { Equal, GreaterEqual, LessEqual };

// The condition of a comparison contact: op1 read first, then op2. With reals every
// relation is false when either side is NaN, which the IEEE operators give as they stand.
template <class W, Relation R> struct Compare {
    explicit Compare(Operation&) {}
    static int evaluate(Operation& op, CPU&) {
        auto x = W::compare(*op.op1);
        auto y = W::compare(*op.op2);
        if constexpr (R == Relation::Equal)
            return x == y;
        else if constexpr (R == Relation::GreaterEqual)
            return x >= y;
        else
            return x <= y;
    }
};

// LDW>= is LDWggl_Op, UNB= is UNBgl_Op: prefix, width letter, gl/ggl/kgl.
#define ZOK_COMPARISONS_OF_WIDTH(P, C, N, L, W)                                                    \
    using P##L##gl_Op = ContactOp<C, N, Compare<W, Relation::Equal>>;                              \
    using P##L##ggl_Op = ContactOp<C, N, Compare<W, Relation::GreaterEqual>>;                      \
    using P##L##kgl_Op = ContactOp<C, N, Compare<W, Relation::LessEqual>>;
#define ZOK_COMPARISONS_OF_PREFIX(P, C, N)                                                         \
    ZOK_COMPARISONS_OF_WIDTH(P, C, N, B, ByteWidth)                                                \
    ZOK_COMPARISONS_OF_WIDTH(P, C, N, W, WordWidth)                                                \
    ZOK_COMPARISONS_OF_WIDTH(P, C, N, D, LongWidth)                                                \
    ZOK_COMPARISONS_OF_WIDTH(P, C, N, R, RealWidth)

ZOK_COMPARISONS_OF_PREFIX(LD, Combine::Load, false)
ZOK_COMPARISONS_OF_PREFIX(LDN, Combine::Load, true)
ZOK_COMPARISONS_OF_PREFIX(U, Combine::And, false)
ZOK_COMPARISONS_OF_PREFIX(UN, Combine::And, true)
ZOK_COMPARISONS_OF_PREFIX(O, Combine::Or, false)
ZOK_COMPARISONS_OF_PREFIX(ON, Combine::Or, true)

#undef ZOK_COMPARISONS_OF_PREFIX
#undef ZOK_COMPARISONS_OF_WIDTH

} // namespace zok
