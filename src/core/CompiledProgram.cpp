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
            CompiledNetwork n{net, static_cast<std::uint32_t>(steps_.size()), 0, 0};
            for (InstrNode* node = net->instructions.get(); node; node = node->next.get()) {
                Operation* op = node->operation.get();
                if (op && op->standsAlone()) n.standsAlone = 1;
                steps_.push_back(compile(fields, op));
                ++n.count;
            }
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
    const std::uint8_t negated = form.negated ? 1 : 0;
    switch (form.kind) {
    case InlineKind::None:
        break;
    case InlineKind::Nothing:
        return Step{Skip, 0, 0, 0, 0};
    case InlineKind::Load:
        if (form.byte) return onByte(Load, negated);
        break;
    case InlineKind::And:
        if (form.byte) return onByte(Combine, negated);
        break;
    case InlineKind::Or:
        if (form.byte) return onByte(Combine, negated | 2);
        break;
    case InlineKind::Assign:
        if (form.byte) return onByte(Assign, 0);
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
// -1 there is no top: `t` is 0 and every entry in memory is current. Entries are read through
// the segment mask `m` as the CPU's pop and top read them, and stored through it as push does.
NetworkEnd CompiledProgram::runNetwork(CPU& cpu, Block& block, const CompiledNetwork& net) const {
    const Step* const first = steps_.data() + net.first;
    const Step* const end = first + net.count;
    std::uint8_t* const* areas = areas_.data();
    std::int32_t* const stack = cpu.stack.data();
    int sp = cpu.stackPointer; // 0 to 2 at the start of a network
    std::int32_t t = stack[sp];
    int m = cpu.scrState != 0;
    std::int64_t before = cpu.nodesThisScan; // the nodes of the scan before this network
    auto store = [&] {
        if (sp >= 0) stack[sp] = t;
        cpu.stackPointer = sp;
    };
    const Step* s = first;
    try {
        for (; s != end; ++s) {
            switch (s->code) {
            case Skip:
                break;
            case Load: {
                const int c = ((areas[s->area][s->index] & s->mask) != 0) ^ (s->flags & 1);
                if (sp > CPU::maxStackPointer) {
                    store();
                    cpu.nodesThisScan = before + (s - first) + 1;
                    CPU::overflow();
                }
                stack[sp < 0 ? 0 : sp] = t;
                ++sp;
                t = c & m;
                break;
            }
            case Combine: {
                const int c = ((areas[s->area][s->index] & s->mask) != 0) ^ (s->flags & 1);
                const int v = (t != 0) & m;
                const int isOr = s->flags >> 1;
                t = ((v & c) | (isOr & (v | c))) & m;
                sp = sp < 0 ? 0 : sp;
                break;
            }
            case Assign: {
                std::uint8_t& byte = areas[s->area][s->index];
                byte = withBits(byte, s->mask, (t != 0) & m);
                break;
            }
            case Set:
                if ((t != 0) & m) areas[s->area][s->index] |= s->mask;
                break;
            case Reset:
                if ((t != 0) & m) areas[s->area][s->index] &= static_cast<std::uint8_t>(~s->mask);
                break;
            case Not:
                t = (((t != 0) & m) ^ 1) & m;
                sp = sp < 0 ? 0 : sp;
                break;
            case RisingEdge:
            case FallingEdge: {
                std::int32_t& memory = *memories_[s->index];
                const int v = (t != 0) & m;
                const int edge =
                    s->code == RisingEdge ? (v == 1 && memory == 0) : (v == 0 && memory != 0);
                t = edge & m;
                if (m) memory = v;
                sp = sp < 0 ? 0 : sp;
                break;
            }
            case OrLoad:
            case AndLoad: {
                const int x = (t != 0) & m;
                const int y = sp >= 1 ? (stack[sp - 1] != 0) & m : 0;
                stack[sp < 0 ? 0 : sp] = t;
                sp = sp < 1 ? 0 : sp - 1;
                t = (s->code == OrLoad ? (x | y) : (x & y)) & m;
                break;
            }
            case Push: {
                if (sp > CPU::maxStackPointer) {
                    store();
                    cpu.nodesThisScan = before + (s - first) + 1;
                    CPU::overflow();
                }
                const int v = (t != 0) & m;
                stack[sp < 0 ? 0 : sp] = t;
                ++sp;
                t = v;
                break;
            }
            case Read:
                t = sp >= 1 ? (stack[sp - 1] != 0) & m : 0;
                sp = sp < 0 ? 0 : sp;
                break;
            case Pop:
                if (sp >= 0) {
                    stack[sp] = t;
                    --sp;
                    t = sp >= 0 ? stack[sp] : 0;
                }
                break;
            case Call: {
                store();
                const std::int64_t passed = (s - first) + 1;
                cpu.nodesThisScan = before + passed;
                calls_[s->index]->execute(cpu);
                if (cpu.blockMode == CPU::blockReturning) return NetworkEnd::Return;
                if (cpu.jumpLabel != CPU::noJump) return NetworkEnd::Restart;
                // A call may have run a subroutine, opened a segment or started a 1 ms timer.
                sp = cpu.stackPointer;
                m = cpu.scrState != 0;
                before = cpu.nodesThisScan - passed;
                const bool exact = sp < -1 || sp > CPU::maxStackPointer + 1 ||
                                   cpu.fastTimersRunning() ||
                                   cpu.nodesThisScan + (end - s - 1) > CPU::maxNodesPerScan;
                if (exact)
                    return cpu.runNodes(block, *net.source,
                                        nodeAt(net.source, static_cast<std::size_t>(passed)));
                t = sp >= 0 ? stack[sp] : 0;
                break;
            }
            }
        }
    } catch (CPUException& error) {
        // Named as the object walk names it: by the node of the step that raised.
        if (!error.placeSettled())
            if (InstrNode* node = nodeAt(net.source, static_cast<std::size_t>(s - first)))
                error.settlePlace(placeOf(cpu.program.get(), block, *net.source, *node));
        throw;
    }
    store();
    cpu.nodesThisScan = before + net.count;
    return NetworkEnd::Next;
}

} // namespace zok
