#include "core/CompiledProgram.h"

#include <algorithm>
#include <functional>

#include "core/CPUException.h"
#include "core/ErrorPlace.h"
#include "core/Program.h"
#include "instructions/Operation.h"

namespace zok {

namespace {

using Step = CompiledProgram::Step;

// The loop's top and depth back into the CPU. Taken by value: the loop keeps them in
// registers only if nothing holds their addresses.
void writeBack(CPU& cpu, int sp, std::int32_t t) {
    if (sp >= 0) cpu.stack[static_cast<std::size_t>(sp)] = t;
    cpu.stackPointer = sp;
}

[[noreturn, gnu::noinline]] void overflowAt(CPU& cpu, int sp, std::int32_t t, std::int64_t nodes) {
    writeBack(cpu, sp, t);
    cpu.nodesThisScan = nodes;
    CPU::overflow();
}

InstrNode* nodeAt(Network* net, std::size_t index) {
    InstrNode* node = net->instructions.get();
    for (; node && index; --index)
        node = node->next.get();
    return node;
}

} // namespace

CompiledProgram::CompiledProgram(CPU& cpu, Block* program) : source_(program) {
    const std::array<MemField*, areaCount> fields{
        cpu.eField.get(), cpu.aField.get(), cpu.mField.get(), cpu.vField.get(), cpu.sField.get()};
    for (std::size_t i = 0; i < fields.size(); ++i)
        areas_[i] = fields[i]->rawBytes();
    for (Block* block = program; block; block = block->next.get()) {
        CompiledBlock compiled{block, static_cast<std::uint32_t>(networks_.size()), 0};
        for (Network* net = block->networks.get(); net; net = net->next.get()) {
            CompiledNetwork n{net, static_cast<std::uint32_t>(steps_.size()), 0, 0, 0};
            std::uint32_t called = 0;
            for (InstrNode* node = net->instructions.get(); node; node = node->next.get()) {
                Operation* op = node->operation.get();
                if (op && op->standsAlone()) n.standsAlone = 1;
                steps_.push_back(compile(fields, op));
                if (steps_.back().code == Call) ++called;
                ++n.count;
            }
            n.mostlyCalls = called * 2 > n.count;
            networks_.push_back(n);
        }
        compiled.end = static_cast<std::uint32_t>(networks_.size());
        blocks_.push_back(compiled);
    }
    std::sort(blocks_.begin(), blocks_.end(), [](const CompiledBlock& a, const CompiledBlock& b) {
        return std::less<const Block*>()(a.source, b.source);
    });
    steps_.shrink_to_fit();
    networks_.shrink_to_fit();
    blocks_.shrink_to_fit();
    calls_.shrink_to_fit();
    memories_.shrink_to_fit();
}

std::size_t CompiledProgram::bytes() const noexcept {
    return sizeof(*this) + steps_.capacity() * sizeof(Step) +
           networks_.capacity() * sizeof(CompiledNetwork) +
           // NOLINTNEXTLINE(bugprone-sizeof-expression): calls_ holds the pointers themselves
           blocks_.capacity() * sizeof(CompiledBlock) + calls_.capacity() * sizeof(Operation*) +
           memories_.capacity() * sizeof(std::int32_t*);
}

Step CompiledProgram::call(Operation* op) {
    calls_.push_back(op);
    return Step{Call, 0, 0, 0, static_cast<std::uint32_t>(calls_.size() - 1)};
}

Step CompiledProgram::compile(const std::array<MemField*, areaCount>& fields, Operation* op) {
    if (!op || op->standsAlone()) return op ? call(op) : Step{};
    const InlineForm form = op->inlineForm();
    auto onByte = [&](Code code, std::uint8_t flags) {
        std::less<const std::uint8_t*> before;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::uint8_t* begin = fields[i]->rawBytes();
            if (!before(form.byte, begin) && before(form.byte, begin + fields[i]->size()))
                return Step{code, form.mask, static_cast<std::uint8_t>(i), flags,
                            static_cast<std::uint32_t>(form.byte - begin)};
        }
        return call(op); // not a byte of the CPU's own areas
    };
    switch (form.kind) {
    case InlineKind::None:
        break;
    case InlineKind::Nothing:
        return Step{Skip, 0, 0, 0, 0};
    case InlineKind::Load:
        if (form.byte) return onByte(Bit, (form.negated ? 0x5 : 0xA) | loads);
        break;
    case InlineKind::And:
        if (form.byte) return onByte(Bit, form.negated ? 0x4 : 0x8);
        break;
    case InlineKind::Or:
        if (form.byte) return onByte(Bit, form.negated ? 0xD : 0xE);
        break;
    case InlineKind::Assign:
        if (form.byte) return onByte(Bit, 0xC | writes);
        break;
    case InlineKind::Set:
        if (form.byte) return onByte(Set, 0);
        break;
    case InlineKind::Reset:
        if (form.byte) return onByte(Reset, 0);
        break;
    case InlineKind::Not:
        return Step{Not, 0, 0, 0, 0};
    case InlineKind::OrLoad:
        return Step{OrLoad, 0, 0, 0, 0};
    case InlineKind::AndLoad:
        return Step{AndLoad, 0, 0, 0, 0};
    case InlineKind::Push:
        return Step{Push, 0, 0, 0, 0};
    case InlineKind::Read:
        return Step{Read, 0, 0, 0, 0};
    case InlineKind::Pop:
        return Step{Pop, 0, 0, 0, 0};
    case InlineKind::RisingEdge:
    case InlineKind::FallingEdge:
        if (!form.memory) break;
        memories_.push_back(form.memory);
        return Step{form.kind == InlineKind::RisingEdge ? RisingEdge : FallingEdge, 0, 0, 0,
                    static_cast<std::uint32_t>(memories_.size() - 1)};
    }
    return call(op);
}

bool CompiledProgram::execute(CPU& cpu, Block& block) const {
    auto found = std::lower_bound(blocks_.begin(), blocks_.end(), &block,
                                  [](const CompiledBlock& b, const Block* key) {
                                      return std::less<const Block*>()(b.source, key);
                                  });
    if (found == blocks_.end() || found->source != &block) return false;
    cpu.scrState = CPU::noSegment;
    cpu.jumpLabel = CPU::noJump;
    std::uint32_t n = found->first;
    while (n < found->end) {
        const CompiledNetwork& net = networks_[n];
        cpu.startNetwork();
        NetworkEnd end;
        const bool nearLimit = cpu.nodesThisScan + net.count > CPU::maxNodesPerScan;
        if (nearLimit || cpu.fastTimersRunning() || cpu.blockMode == CPU::blockReturning) {
            end = cpu.runNodes(block, *net.source, net.source->instructions.get());
        } else if (cpu.jumpLabel != CPU::noJump) {
            // While a label is searched, a network without one only counts its nodes.
            if (net.standsAlone) {
                end = cpu.runNodes(block, *net.source, net.source->instructions.get());
            } else {
                cpu.nodesThisScan += net.count;
                end = NetworkEnd::Next;
            }
        } else if (cpu.scrState == 0 || net.mostlyCalls) {
            end = cpu.runNodes(block, *net.source, net.source->instructions.get());
        } else {
            end = runNetwork(cpu, block, net);
        }
        if (end == NetworkEnd::Return) return true;
        n = end == NetworkEnd::Restart ? found->first : n + 1;
    }
    if (cpu.jumpLabel != CPU::noJump) raiseWithoutPlace("Label not found");
    return true;
}

// The top of the stack lives in `t` while the depth `sp` is 0 or more; the entry it belongs to
// is written back whenever the depth moves away from it or an operation is called. At depth
// -1 there is no top: `t` is 0 and every entry in memory is current. The loop runs only
// outside a closed segment (scrState not 0), where the CPU's pop, top and push read and store
// entries as they are; entries are only ever 0 or 1.
NetworkEnd CompiledProgram::runNetwork(CPU& cpu, Block& block, const CompiledNetwork& net) const {
    const Step* const first = steps_.data() + net.first;
    const Step* const end = first + net.count;
    std::uint8_t* const* areas = areas_.data();
    std::int32_t* const stack = cpu.stack.data();
    int sp = cpu.stackPointer; // 0 to 2 at the start of a network
    std::int32_t t = stack[sp] != 0;
    std::int64_t before = cpu.nodesThisScan; // the nodes of the scan before this network
    const Step* s = first;
    try {
        for (; s != end; ++s) {
            switch (s->code) {
            case Skip:
                break;
            case Bit:
                // Runs of bit steps stay in this loop: one predictable test per step in
                // place of the dispatch.
                do {
                    // Every bit instruction the same way and without a branch, so that a random
                    // mix of them leaves the processor nothing to mispredict: the new top is the
                    // truth table's bit at 2 * top + bit, the coil's write a mask, and a contact
                    // stores its byte back unchanged.
                    const unsigned f = s->flags;
                    std::uint8_t* const byte = areas[s->area] + s->index;
                    // One test for both rare cases, so that neither flag becomes a branch.
                    const unsigned load = (f >> 4) & 1;
                    const unsigned coil = (f >> 5) & 1;
                    const int below = sp < 0;
                    const unsigned rare =
                        (load & static_cast<unsigned>(sp > CPU::maxStackPointer)) |
                        (coil & static_cast<unsigned>(below));
                    if (rare) [[unlikely]] {
                        if (load) overflowAt(cpu, sp, t, before + (s - first) + 1);
                        *byte = withBits(*byte, s->mask, 0); // no top: the coil writes 0
                        continue;
                    }
                    const unsigned old = *byte;
                    const unsigned b = (old & s->mask) != 0;
                    stack[sp + below] = t;
                    const unsigned written = s->mask & (0u - coil);
                    *byte = static_cast<std::uint8_t>((old & ~written) |
                                                      (written & (0u - static_cast<unsigned>(t))));
                    t = static_cast<std::int32_t>((f >> (b + 2 * static_cast<unsigned>(t))) & 1);
                    sp += static_cast<int>(load) | below;
                } while (++s != end && s->code == Bit);
                --s;
                break;
            case Set:
                if (t) areas[s->area][s->index] |= s->mask;
                break;
            case Reset:
                if (t) areas[s->area][s->index] &= static_cast<std::uint8_t>(~s->mask);
                break;
            case Not:
                t ^= 1;
                sp = sp < 0 ? 0 : sp;
                break;
            case RisingEdge:
            case FallingEdge: {
                std::int32_t& memory = *memories_[s->index];
                const std::int32_t v = t;
                t = s->code == RisingEdge ? (v == 1 && memory == 0) : (v == 0 && memory != 0);
                memory = v;
                sp = sp < 0 ? 0 : sp;
                break;
            }
            case OrLoad:
            case AndLoad: {
                const std::int32_t y = sp >= 1 ? stack[sp - 1] != 0 : 0;
                stack[sp < 0 ? 0 : sp] = t;
                sp = sp < 1 ? 0 : sp - 1;
                t = s->code == OrLoad ? (t | y) : (t & y);
                break;
            }
            case Push:
                if (sp > CPU::maxStackPointer) overflowAt(cpu, sp, t, before + (s - first) + 1);
                stack[sp < 0 ? 0 : sp] = t;
                ++sp;
                break;
            case Read:
                t = sp >= 1 ? stack[sp - 1] != 0 : 0;
                sp = sp < 0 ? 0 : sp;
                break;
            case Pop:
                if (sp >= 0) {
                    stack[sp] = t;
                    --sp;
                    t = sp >= 0 ? stack[sp] != 0 : 0;
                }
                break;
            case Call:
                // Runs of called operations stay here too.
                do {
                    writeBack(cpu, sp, t);
                    const std::int64_t passed = (s - first) + 1;
                    cpu.nodesThisScan = before + passed;
                    calls_[s->index]->execute(cpu);
                    if (cpu.blockMode == CPU::blockReturning) return NetworkEnd::Return;
                    if (cpu.jumpLabel != CPU::noJump) return NetworkEnd::Restart;
                    // A call may have run a subroutine, opened a segment or started a 1 ms timer.
                    sp = cpu.stackPointer;
                    before = cpu.nodesThisScan - passed;
                    const bool exact = sp < -1 || sp > CPU::maxStackPointer + 1 ||
                                       cpu.scrState == 0 || cpu.fastTimersRunning() ||
                                       cpu.nodesThisScan + (end - s - 1) > CPU::maxNodesPerScan;
                    if (exact)
                        return cpu.runNodes(block, *net.source,
                                            nodeAt(net.source, static_cast<std::size_t>(passed)));
                    t = sp >= 0 ? stack[sp] != 0 : 0;
                } while (++s != end && s->code == Call);
                --s;
                break;
            }
        }
    } catch (CPUException& error) {
        // Named as the object walk names it: by the node of the step that raised.
        if (!error.placeSettled())
            if (InstrNode* node = nodeAt(net.source, static_cast<std::size_t>(s - first)))
                error.settlePlace(placeOf(cpu.program.get(), block, *net.source, *node));
        throw;
    }
    writeBack(cpu, sp, t);
    cpu.nodesThisScan = before + net.count;
    return NetworkEnd::Next;
}

} // namespace zok
