/*
 * Runs a loaded program scan by scan. `cycle` reads the inputs, advances the medium timers,
 * executes the organization blocks, updates the system bits and writes the outputs, with forced
 * values applied between these steps. `executeBlock` picks the compiled form or the node walk of
 * `runBlock` and `runNodes`, which share the stack, the segment state and the searched label held
 * in the CPU. Errors travel as exceptions and get their place in the program on the way out.
 */
#include "core/CPU.h"

#include "core/CPUException.h"
#include "core/CompiledProgram.h"
#include "core/IO.h"
#include "instructions/Operation.h"

namespace zok {

namespace {

// The pattern repeats every 32 timers: 64 gives 1, 33 gives 10 and 37 gives 100. `fastTimers` and
// `updateMediumTimers` rely on the same grouping.
std::uint16_t resolutionOf(int timer) {
    int inGroup = timer % 32;
    if (inGroup == 0) return 1;
    if (inGroup <= 4) return 10;
    return 100;
}

} // namespace

// Only the address of `ownClock_` is used before that member is built; the clock is read in the
// other constructor's body, when all members exist.
CPU::CPU() : CPU(ownClock_) {}

CPU::CPU(Clock& clock) : clock_(&clock) {
    eField = std::make_unique<MemField>(8, 0);
    aField = std::make_unique<MemField>(8, 0);
    smField = std::make_unique<SMField>(86);
    mField = std::make_unique<MemField>(32, 0);
    vField = std::make_unique<MemField>(4096, 0);
    sField = std::make_unique<MemField>(16, 0);
    std::uint32_t now = clock_->currentTicks();
    for (int i = 0; i < timerCount; ++i) {
        timers[i].resolution = resolutionOf(i);
        timers[i].lastTick = now;
    }
}

// Defined here because destroying `compiled_` needs the complete `CompiledProgram`, which the
// header only declares.
CPU::~CPU() = default;

void CPU::setProgram(std::unique_ptr<Block> first) {
    scrBit = nullptr; // it points into the program being replaced
    // Dropped before the program it was made from.
    compiled_.reset();
    program.reset();
    program = std::move(first);
    // Numbers the nodes through all blocks in one sequence, so that a node's index is its slot in
    // the power flow record.
    int index = 0;
    for (Block* block = program.get(); block; block = block->next.get())
        for (Network* net = block->networks.get(); net; net = net->next.get())
            for (InstrNode* node = net->instructions.get(); node; node = node->next.get())
                node->index = index++;
    powerFlow.resize(static_cast<std::size_t>(index));
    // Comes after the numbering; a null program leaves no compiled form.
    if (program) compiled_ = std::make_unique<CompiledProgram>(*this, program.get());
}

void CPU::reset() {
    for (Block* block = program.get(); block; block = block->next.get())
        for (Network* net = block->networks.get(); net; net = net->next.get())
            for (InstrNode* node = net->instructions.get(); node; node = node->next.get())
                if (node->operation) node->operation->reset();
    aField->clear();
    smField->setBitSystem(0, 0, 1);
    // Stays 1 through the first scan; `cycle` clears it once a scan has completed.
    smField->setBitSystem(0, 1, 1);
    smField->setBitSystem(0, 7, 1);
    smField->setByteSystem(6, 0x20);
    for (Timer& t : timers) {
        t.value = 0;
        t.running = 0;
    }
    scrBit = nullptr;
    nodesThisScan = 0;
    callDepth = 0;
}

void CPU::overflow() {
    raise("StackOverflow");
}

void CPU::advanceFastTimers() {
    for (int t : fastTimers)
        if (timers[t].running) timers[t].advance(*clock_);
}

// Covers timers 1 to 4 of each group of 32, those with resolution 10.
void CPU::updateMediumTimers() {
    for (int group = 0; group < timerCount; group += 32)
        for (int t = group + 1; t <= group + 4; ++t)
            timers[t].advance(*clock_);
}

void CPU::cycle() {
    nodesThisScan = 0;
    callDepth = 0;
    const bool recording = powerFlow.active();
    if (recording) powerFlow.beginScan();
    if (io) {
        int n = io->inputCount();
        for (int i = 0; i < n; ++i)
            eField->setBit(i / 8, i % 8, io->getInput(i / 8, i % 8));
    }
    // After the inputs are read, so a forced input overrides the real one.
    if (!forces.empty()) forces.applyInputs();
    updateMediumTimers();
    if (!forces.empty()) forces.applyBeforeProgram();
    blockMode = blockRunning;
    try {
        for (Block* block = program.get(); block; block = block->next.get())
            if (block->kind == OrganizationBlock) executeBlock(*block);
    } catch (const CPUException& error) {
        // Shown as far as it ran, so the ladder agrees with the values the error left.
        if (recording) powerFlow.failScan(error.place() ? error.place()->node : -1);
        // A failed scan stops here: the system bits keep their state and no outputs are passed to
        // `io`.
        throw;
    }

    smField->setBitSystem(0, 1, 0);
    // One reading for both clock bits, so they agree with each other.
    const std::uint32_t now = clock_->currentTicks();
    // High in the second half of each period: at 45000 ms this bit is 1, and at 1250 ms the next
    // one is 0 (250 is below 500).
    smField->setBitSystem(0, 4, now % 60000 >= 30000);
    smField->setBitSystem(0, 5, now % 1000 >= 500);
    smField->setBitSystem(0, 6, !smField->getBit(0, 6));

    // After the program, so a forced output wins over what the program wrote.
    if (!forces.empty()) forces.applyOutputs();
    if (io) {
        int m = io->outputCount();
        for (int i = 0; i < m; ++i)
            io->setOutput(i / 8, i % 8, aField->getBit(i / 8, i % 8));
    }
    if (recording) powerFlow.endScan();
}

void CPU::executeBlock(Block& block) {
    // Chosen once per block, so a scan nobody watches pays nothing per node. Recording
    // always walks the nodes; the compiled form belongs to the program it was made from.
    if (powerFlow.active()) return runBlock<true>(block);
    if (engine == Engine::Compiled && compiled_ && compiled_->source() == program.get())
        if (compiled_->execute(*this, block)) return;
    runBlock<false>(block);
}

void CPU::executeRecorded(InstrNode& node, Operation& op) {
    // Reads the stack without popping. Outside a segment `scrState` is -1 and lets entries
    // through; in an inactive segment it is 0 and they all read as 0.
    const auto entry = [this](int depth) {
        const int i = stackPointer - depth;
        return i >= 0 && i < stackSize && stack[static_cast<std::size_t>(i)] && scrState;
    };
    std::uint8_t bits = scrState != 0 ? PowerFlow::Ran : 0;
    // The inputs are taken before the instruction runs, since it may change the stack.
    if (entry(0)) bits |= PowerFlow::In;
    if (entry(1)) bits |= PowerFlow::Below;
    if (entry(2)) bits |= PowerFlow::Below2;
    try {
        op.execute(*this);
    } catch (...) {
        // The failing instruction shows its input; it produced no result.
        powerFlow.record(node.index, bits);
        throw;
    }
    if (top()) bits |= PowerFlow::Out;
    powerFlow.record(node.index, bits);
}

template <bool Record> void CPU::runBlock(Block& block) {
    scrState = noSegment;
    jumpLabel = noJump;
    Network* net = block.networks.get();
    while (net) {
        startNetwork();
        NetworkEnd end = runNodes<Record>(block, *net, net->instructions.get());
        if (end == NetworkEnd::Return) return;
        // A new jump searches from the block's first network, so labels before the jump are found
        // as well as those after it.
        net = end == NetworkEnd::Restart ? block.networks.get() : net->next.get();
    }
    // The walk passed the last network with the label still wanted.
    if (jumpLabel != noJump) raiseWithoutPlace("Label not found");
}

template <bool Record> NetworkEnd CPU::runNodes(Block& block, Network& net, InstrNode* node) {
    try {
        for (; node; node = node->next.get()) {
            // Skipped nodes count too, so a backward jump that loops forever reaches the limit.
            // The error is raised without a place and gets this node's in the handler below.
            if (++nodesThisScan > maxNodesPerScan) raiseWithoutPlace("Scan limit exceeded");
            updateFastTimers();
            Operation* op = node->operation.get();
            if (!op) continue;
            // Remembered before the instruction runs, to tell a jump it starts from a search
            // already under way; only a new jump restarts the block.
            int pending = jumpLabel;
            // While a label is searched only the stand-alone operations (labels, segment
            // ends) run.
            if (pending != noJump && !op->standsAlone()) continue;
            if constexpr (Record)
                executeRecorded(*node, *op);
            else
                op->execute(*this);
            if (blockMode == blockReturning) return NetworkEnd::Return;
            if (jumpLabel != noJump && pending == noJump) return NetworkEnd::Restart;
        }
    } catch (CPUException& error) {
        // The innermost instruction names the place; a call around it keeps that one.
        if (!error.placeSettled() && node)
            error.settlePlace(placeOf(program.get(), block, net, *node));
        throw;
    }
    return NetworkEnd::Next;
}

// The header only declares the template, so both forms are instantiated here for callers in other
// files.
template NetworkEnd CPU::runNodes<false>(Block&, Network&, InstrNode*);
template NetworkEnd CPU::runNodes<true>(Block&, Network&, InstrNode*);

} // namespace zok
