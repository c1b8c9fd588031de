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

} // namespace zok
