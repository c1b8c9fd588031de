#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "core/Clock.h"
#include "core/Forces.h"
#include "core/MemField.h"
#include "core/PowerFlow.h"
#include "core/Program.h"
#include "core/Timer.h"

namespace zok {

class CompiledProgram;
class IO;
class Operation;
class Parameter;
struct InstrNode;

// How the CPU runs its program: from a compact compiled form, or by walking the program's
// objects node by node, which is the reference the compiled form is tested against.
enum class Engine { Compiled, Objects };

// How the instructions of one network ended.
enum class NetworkEnd { Next, Restart, Return };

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

    // A CPU made alone (the commands that only parse, the engine's tests) keeps a clock of
    // its own; a simulation hands its CPU the simulation's clock.
    CPU();
    explicit CPU(Clock& clock);
    ~CPU();
    CPU(const CPU&) = delete;
    CPU& operator=(const CPU&) = delete;

    void setProgram(std::unique_ptr<Block> first);
    void reset();
    void cycle();
    void executeBlock(Block& block);
    // One node's execute, with its power flow recorded. Every way of running a node while
    // powerFlow is active must come through here.
    void executeRecorded(InstrNode& node, Operation& op);

    // This CPU's own choice, so simulations side by side may run different engines.
    Engine engine = Engine::Compiled;

    // The tick source of the timers and the clock bits.
    Clock& clock() noexcept { return *clock_; }
    const Clock& clock() const noexcept { return *clock_; }

    // The depth startNetwork leaves: an entry for an open segment, one for a subroutine.
    int networkStartDepth() const noexcept {
        return (scrState != noSegment) + (blockMode == subroutineRunning);
    }
    // Starts a network: the empty stack, the segment state, a subroutine's 1.
    void startNetwork() {
        stackPointer = 0;
        if (scrState != noSegment) push(scrState);
        if (blockMode == subroutineRunning) push(1);
    }
    // Runs the nodes from `node` to the end of its network `net` of `block` as the block walk
    // does, each counted, timed and executed; an error names the node it came from.
    template <bool Record = false> NetworkEnd runNodes(Block& block, Network& net, InstrNode* node);
    bool fastTimersRunning() const noexcept {
        return timers[0].running | timers[32].running | timers[64].running | timers[96].running;
    }
    const CompiledProgram* compiled() const noexcept { return compiled_.get(); }

    // Inline: every contact and coil goes through these. Values are masked by scrState;
    // the depth never leaves the entries (below the bottom it rests at -1, reads give 0).
    void push(int value) {
        if (stackPointer > maxStackPointer) overflow();
        stackPointer = stackPointer < 0 ? 0 : stackPointer + 1;
        stack[static_cast<std::size_t>(stackPointer)] = (value && scrState) ? 1 : 0;
    }
    int pop() noexcept {
        if (stackPointer < 0) {
            stackPointer = -1;
            return 0;
        }
        int entry = stackPointer < stackSize ? stack[static_cast<std::size_t>(stackPointer)] : 0;
        --stackPointer;
        return (entry && scrState) ? 1 : 0;
    }
    int top() const noexcept {
        if (static_cast<unsigned>(stackPointer) >= static_cast<unsigned>(stackSize)) return 0;
        return (stack[static_cast<std::size_t>(stackPointer)] && scrState) ? 1 : 0;
    }

    // A pop and then a push of f(popped value), carried out in place: within the entries
    // both leave the depth as it was, so only the top entry changes. If f raises, the depth
    // is left as the pop left it.
    template <class F> void replaceTop(F f) {
        if (stackPointer < 0 || stackPointer > maxStackPointer + 1) return push(f(pop()));
        std::int32_t& entry = stack[static_cast<std::size_t>(stackPointer)];
        int popped = (entry && scrState) ? 1 : 0;
        int value;
        try {
            value = f(popped);
        } catch (...) {
            --stackPointer;
            throw;
        }
        entry = (value && scrState) ? 1 : 0;
    }

    // Runs once per instruction node, so it costs one test while no 1 ms timer runs.
    void updateFastTimers() {
        if (fastTimersRunning()) advanceFastTimers();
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
    // Outside a sequence segment scrState is noSegment, inside it the segment bit (0 or 1).
    static constexpr int noSegment = -1;
    int scrState = noSegment;
    // The label a JMP searches for, or noJump.
    static constexpr int noJump = -1;
    int jumpLabel = noJump;
    // The organization block runs; CRET asked to return; a subroutine runs (each of its
    // networks starts with a 1 on the stack).
    enum : int { blockRunning = 0, blockReturning = 1, subroutineRunning = 2 };
    int blockMode = blockRunning;
    Parameter* scrBit = nullptr;

    // Nodes passed in the current scan (the endless-loop guard) and the subroutine call
    // depth; both start again at 0 with every cycle and on reset.
    std::int64_t nodesThisScan = 0;
    int callDepth = 0;

    PowerFlow powerFlow; // records while watched
    Forces forces;       // operands the scan holds at a value
    [[noreturn]] static void overflow();

private:
    template <bool Record> void runBlock(Block& block);
    std::unique_ptr<CompiledProgram> compiled_;
    void advanceFastTimers();
    Clock ownClock_;
    Clock* clock_ = &ownClock_;
};

} // namespace zok
