#pragma once

#include "instructions/BitLogic.h"
#include "instructions/Widths.h"

namespace zok {

enum class Relation { Equal, GreaterEqual, LessEqual };

// The condition of a comparison contact: op1 read first, then op2. With reals every
// relation is false when either side is NaN, which the IEEE operators give as they stand.
template <class W, Relation R> struct Compare {
    explicit Compare(Operation&) {}
    // The form of the contact that compares; reals are never compared in place.
    static InlineForm form(Operation& op, InlineKind kind, bool negated) {
        if constexpr (requires { W::bytes; }) {
            InlineForm f = wordForm(kind, W::bytes, *op.op1, *op.op2, false);
            if (!f.width) return f;
            f.negated = negated;
            f.relation = R == Relation::Equal          ? InlineRelation::Equal
                         : R == Relation::GreaterEqual ? InlineRelation::GreaterEqual
                                                       : InlineRelation::LessEqual;
            return f;
        } else {
            (void)op;
            (void)kind;
            (void)negated;
            return {};
        }
    }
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
