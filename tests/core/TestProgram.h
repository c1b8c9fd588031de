/*
 * Builds programs in memory out of operations whose behaviour is a lambda, so that the control
 * flow of the CPU can be tested without parsing any text. The builders nest: the small functions
 * yield operations, net() chains operations, blk() chains networks and program() chains blocks,
 * each list linked through owning pointers. The operations influence each other only through the
 * CPU they are handed, mostly through its jumpLabel, blockMode and scrState.
 */
#pragma once
// Small operations and builders that drive the CPU without the real instruction set.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "core/Program.h"
#include "instructions/Operation.h"
#include "support/EngineUnderTest.h"

namespace zok::test {

class ProbeOp : public Operation {
public:
    using Fn = std::function<void(CPU&)>;
    // alone is what standsAlone() reports. destroyed, if given, is a counter the destructor
    // increments, so it must outlive the operation.
    explicit ProbeOp(Fn fn, int alone = 0, int* destroyed = nullptr)
        : Operation(nullptr, nullptr, nullptr), fn_(std::move(fn)), alone_(alone),
          destroyed_(destroyed) {}
    ProbeOp(const ProbeOp&) = delete;
    ProbeOp& operator=(const ProbeOp&) = delete;
    ~ProbeOp() override {
        if (destroyed_) ++*destroyed_;
    }
    void execute(CPU& cpu) override {
        if (fn_) fn_(cpu);
    }
    int standsAlone() const override { return alone_; }
    const char* mnemonic() const override { return "PROBE"; }
    const char* ladderLabel() const override { return ""; }
    void reset() override { ++resets; }
    void validate() override {}
    LadderKind ladderKind() const override { return LadderKind::NoElement; }

    int resets = 0;

private:
    Fn fn_;
    int alone_;
    int* destroyed_;
};

using OpPtr = std::unique_ptr<Operation>;

inline OpPtr op(ProbeOp::Fn fn) {
    return std::make_unique<ProbeOp>(std::move(fn));
}
inline OpPtr push(int v) {
    return op([v](CPU& c) { c.push(v); });
}
// Jumps only while no search is pending and the top of the stack is 1.
inline OpPtr jmp(int label) {
    return op([label](CPU& c) {
        // Without the first test, a jump reached during a search would replace the label being
        // sought.
        if (c.jumpLabel == CPU::noJump && c.top()) c.jumpLabel = label;
    });
}
inline OpPtr lbl(int label) {
    return std::make_unique<ProbeOp>(
        [label](CPU& c) {
            // Another label leaves the search pending; only the one being sought ends it.
            if (c.jumpLabel == label) c.jumpLabel = CPU::noJump;
        },
        1);
}
inline OpPtr ret() {
    return op([](CPU& c) { c.blockMode = CPU::blockReturning; });
}
inline OpPtr scre() {
    return std::make_unique<ProbeOp>([](CPU& c) { c.scrState = CPU::noSegment; }, 1);
}
inline OpPtr call(const char* name) {
    return op([name](CPU& c) {
        // The name is looked up when the operation runs, so the subroutine may be added to the
        // program after the caller.
        Block* sub = findSubroutine(c.program.get(), name);
        // A failed ASSERT leaves only this lambda: the failure is recorded, but the CPU goes on
        // with the next operation.
        ASSERT_NE(sub, nullptr);
        // A ret() inside the subroutine leaves blockReturning behind. Putting the old mode back
        // keeps that from ending the caller too.
        int saved = c.blockMode;
        c.blockMode = CPU::subroutineRunning;
        c.executeBlock(*sub);
        c.blockMode = saved;
    });
}
// Only a reference to the log and the pointer to the mark are kept, so both must outlive the
// operation.
inline OpPtr trace(std::string& log, const char* mark) {
    return op([&log, mark](CPU&) { log += mark; });
}

// tail points at the empty pointer that ends the list and moves on to the new node's next, so
// order is kept without walking the list.
inline void append(std::unique_ptr<InstrNode>*& tail, OpPtr operation) {
    *tail = std::make_unique<InstrNode>();
    (*tail)->operation = std::move(operation);
    tail = &(*tail)->next;
}

template <class... Ops> std::unique_ptr<Network> net(Ops... ops) {
    auto n = std::make_unique<Network>();
    [[maybe_unused]] std::unique_ptr<InstrNode>* tail = &n->instructions;
    (append(tail, std::move(ops)), ...);
    return n;
}

template <class... Nets> std::unique_ptr<Block> blk(int kind, const char* name, Nets... nets) {
    auto b = std::make_unique<Block>();
    b->kind = kind;
    if (name) b->name = name;
    // The fold runs from left to right. Pass single networks: whatever already hangs on the next
    // of one is replaced by the following argument.
    [[maybe_unused]] std::unique_ptr<Network>* tail = &b->networks;
    ((*tail = std::move(nets), tail = &(*tail)->next), ...);
    return b;
}

template <class... Blocks> std::unique_ptr<Block> program(Blocks... blocks) {
    std::unique_ptr<Block> first;
    [[maybe_unused]] std::unique_ptr<Block>* tail = &first;
    ((*tail = std::move(blocks), tail = &(*tail)->next), ...);
    return first;
}

// Tests that drive the clock: a fresh one in every test, handed to the CPUs they make.
class ClockTest : public ::testing::Test {
protected:
    Clock clock;
};

// Runs fn and returns the text of the CPUException it raises ("" if none).
template <class Fn> std::string errorOf(Fn&& fn) {
    // Exceptions of other types pass through to the caller.
    try {
        fn();
    } catch (const CPUException& e) {
        return e.message();
    }
    return "";
}

} // namespace zok::test
