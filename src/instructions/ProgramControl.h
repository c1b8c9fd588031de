#pragma once

#include "core/CPU.h"
#include "instructions/TableOperation.h"

namespace zok {

struct Block;

// JMP n: starts the search for label n (the CPU walks the block from its start).
using JMP_Op = PlainOp<struct Jump>;
template <> void JMP_Op::execute(CPU& cpu);

// LBL n: ends a search for n; it runs even while other instructions are skipped.
using LBL_Op = PlainOp<struct LabelTarget, 1>;
template <> void LBL_Op::execute(CPU& cpu);

// CALL SBRn: runs the first subroutine block of that name on the same logic stack.
class CALL_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;

private:
    // An installed program never changes, so the lookup is done once per program
    // instead of comparing names on every call.
    const Block* lookedUpIn_ = nullptr;
    bool lookedUp_ = false;
    Block* target_ = nullptr;
};

using CRET_Op = PlainOp<struct ConditionalReturn>;
template <> void CRET_Op::execute(CPU& cpu);

using LSCR_Op = PlainOp<struct LoadSegment>;
template <> void LSCR_Op::execute(CPU& cpu);

using SCRT_Op = PlainOp<struct SegmentTransition>;
template <> void SCRT_Op::execute(CPU& cpu);

// SCRE also runs during a label search, so a jump out of a segment closes it.
using SCRE_Op = PlainOp<struct SegmentEnd, 1>;
template <> void SCRE_Op::execute(CPU& cpu);

} // namespace zok
