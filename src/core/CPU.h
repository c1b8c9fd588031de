#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "core/MemField.h"
#include "core/Program.h"
#include "core/Timer.h"

namespace zok {

class IO;
class Parameter;

class CPU {
  public:
    static constexpr int timerCount = 128;
    static constexpr int counterCount = 256;
    static constexpr int stackSize = 200;
    static constexpr int maxStackPointer = 150; // a push beyond depth 151 overflows
    // One scan may pass at most this many instruction nodes; beyond it, jumps loop forever.
    static constexpr std::int64_t maxNodesPerScan = 10'000'000;
    // Subroutine calls nest at most this deep.
    static constexpr int maxCallDepth = 64;

    CPU();
    ~CPU();
    CPU(const CPU&) = delete;
    CPU& operator=(const CPU&) = delete;

    void setProgram(std::unique_ptr<Block> first);
    void reset();
    void cycle();
    void executeBlock(Block& block);

    void push(int value);
    int pop() noexcept;
    int top() const noexcept;

    // Runs once per instruction node: only running timers read the clock.
    void updateFastTimers() {
        for (int t : fastTimers)
            if (timers[t].running) timers[t].advance();
    }
    void updateMediumTimers();

    static constexpr int fastTimers[4] = {0, 32, 64, 96};

    std::unique_ptr<MemField> mField;
    std::unique_ptr<MemField> vField;
    std::unique_ptr<MemField> sField;
    std::array<Timer, timerCount> timers;
    std::array<Counter, counterCount> counters;
    IO* io = nullptr;
    std::array<std::int32_t, 4> ac{};
    std::unique_ptr<Block> program;
    int stackPointer = 0;
    std::array<std::int32_t, stackSize> stack{};
    std::unique_ptr<MemField> aField;
    std::unique_ptr<MemField> eField;
    std::unique_ptr<SMField> smField;
    int scrState = -1;
    int jumpLabel = -1;
    int blockMode = 0;
    Parameter* scrBit = nullptr;

    // Nodes passed in the current scan (the endless-loop guard) and the subroutine call
    // depth; both start again at 0 with every cycle and on reset.
    std::int64_t nodesThisScan = 0;
    int callDepth = 0;
};

} // namespace zok
