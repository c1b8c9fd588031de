#pragma once
#include <cstdint>

#include "core/CPU.h"
#include "instructions/TableOperation.h"

namespace zok {

// TON and TONR. A disabled TON drops its time; a TONR keeps it until R or the CPU reset.
template <bool Retentive> class TimerOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;
};

using TON_Op = TimerOp<false>;
using TONR_Op = TimerOp<true>;

extern template class TimerOp<false>;
extern template class TimerOp<true>;

// ZV and ZVR count rising edges of their inputs, which lie on the stack below the reset
// input; the stack is left as it was found.
template <bool UpDown> class CounterOp final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void reset() override {
        upMemory = 1;
        downMemory = 1;
    }
    void execute(CPU& cpu) override;

    std::int32_t upMemory = 0;
    std::int32_t downMemory = 0; // used by ZVR only
};

using ZV_Op = CounterOp<false>;
using ZVR_Op = CounterOp<true>;

extern template class CounterOp<false>;
extern template class CounterOp<true>;

} // namespace zok
