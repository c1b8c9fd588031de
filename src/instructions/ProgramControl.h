#pragma once

#include "core/CPU.h"
#include "instructions/TableOperation.h"

namespace zok {

struct Block;

// JMP n: starts the search for label n (the CPU walks the block from its start).
class JMP_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;
};

// LBL n: ends a search for n; it runs even while other instructions are skipped.
class LBL_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    int standsAlone() const override { return 1; }
    void execute(CPU& cpu) override;
};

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

class CRET_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;
};

class LSCR_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;
};

class SCRT_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;
};

// SCRE also runs during a label search, so a jump out of a segment closes it.
class SCRE_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    int standsAlone() const override { return 1; }
    void execute(CPU& cpu) override;
};

} // namespace zok
