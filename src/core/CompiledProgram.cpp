#include "core/CompiledProgram.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>

#include "core/CPUException.h"
#include "core/ErrorPlace.h"
#include "core/Program.h"
#include "instructions/Operation.h"

namespace zok {

namespace {

using Step = CompiledProgram::Step;
static_assert(sizeof(Step) == 8, "the memory figures count on eight bytes a step");

// The byte of a stack entry that holds its 0 or 1.
constexpr int lowByte = std::endian::native == std::endian::little ? 0 : 3;

// Deeper than this above a network's base and a depth could leave the entries for some base
// of 0 to 2; loads and LPS must leave room for one more.
constexpr int deepest = CPU::maxStackPointer - 2;

// The areas are big-endian: one load and a byte swap.
template <int Bytes>
using Unsigned = std::conditional_t<Bytes == 1, std::uint8_t,
                                    std::conditional_t<Bytes == 2, std::uint16_t, std::uint32_t>>;

template <int Bytes> Unsigned<Bytes> swapped(Unsigned<Bytes> v) noexcept {
    if constexpr (Bytes == 1 || std::endian::native == std::endian::big)
        return v;
    else if constexpr (Bytes == 2)
        return __builtin_bswap16(v);
    else
        return __builtin_bswap32(v);
}

template <int Bytes> std::uint32_t loadBig(const std::uint8_t* p) noexcept {
    Unsigned<Bytes> v;
    std::memcpy(&v, p, Bytes);
    return swapped<Bytes>(v);
}

template <int Bytes> void storeBig(std::uint8_t* p, std::uint32_t v) noexcept {
    const Unsigned<Bytes> w = swapped<Bytes>(static_cast<Unsigned<Bytes>>(v));
    std::memcpy(p, &w, Bytes);
}

// The value as the comparisons order it: bytes unsigned, words and double words signed.
template <int Bytes> std::int32_t ordered(std::uint32_t v) noexcept {
    if constexpr (Bytes == 2) return static_cast<std::int16_t>(v);
    return static_cast<std::int32_t>(v);
}

// By a word step's kind (compare, move, add, subtract): whether the result starts from out,
// and whether in is subtracted.
constexpr std::uint32_t startsFromOut[4] = {0, 0, ~0u, ~0u};
constexpr std::uint32_t subtracts[4] = {0, 0, 0, ~0u};

std::uint8_t* bytesOf(std::int32_t* entry) noexcept {
    return reinterpret_cast<std::uint8_t*>(entry) + lowByte;
}

InstrNode* nodeAt(Network* net, std::size_t index) {
    InstrNode* node = net->instructions.get();
    for (; node && index; --index)
        node = node->next.get();
    return node;
}

// The pairs a fast network's start step reads its top through, two that no coil uses: entry 0
// (or a 1 in a segment or a subroutine), and 0 (or that 1) to or with the top, for a network
// after one that ended at depth 0, whose top is entry 0: no read of the entry just stored.
constexpr std::uint8_t startPair = CompiledProgram::storedTo(CompiledProgram::AreaStack);
constexpr std::uint8_t startOnTopPair = CompiledProgram::storedTo(CompiledProgram::AreaConstants);
constexpr std::uint8_t zero = 0, one = 1;

using Truth = CompiledProgram::Truth;
using Relation = CompiledProgram::Relation;

// The truth table of a contact, or of a comparison's combination with the top.
std::uint8_t contactTable(InlineKind kind, bool negated) {
    switch (kind) {
    case InlineKind::Load:
        return negated ? Truth::notBit : Truth::bit;
    case InlineKind::And:
        return negated ? Truth::andNot : Truth::andBit;
    default:
        return negated ? Truth::orNot : Truth::orBit;
    }
}

std::uint8_t relationTable(InlineRelation relation) {
    switch (relation) {
    case InlineRelation::Equal:
        return Relation::equal;
    case InlineRelation::GreaterEqual:
        return Relation::greaterEqual;
    default:
        return Relation::lessEqual;
    }
}

constexpr std::uint32_t returned = std::numeric_limits<std::uint32_t>::max();

// A step's change of the depth: `need` entries must lie below the top before it; `fits` turns
// false for good when the step could leave the stack.
void moveDepth(int& depth, bool& fits, int need, int change) {
    if (depth < need || depth + std::max(change, 0) > deepest) fits = false;
    depth = std::clamp(depth + change, 0, deepest);
}

} // namespace

struct CompiledProgram::Places {
    std::array<const std::uint8_t*, AreaStack> begin{};
    std::array<int, AreaStack> size{};
    std::map<std::pair<std::uint32_t, int>, std::uint16_t> constants; // each value once

    // The area and byte of `p`, false if it lies in none of the CPU's areas.
    bool find(const std::uint8_t* p, std::uint8_t& area, std::uint16_t& index) const {
        std::less<const std::uint8_t*> before;
        for (std::size_t a = 0; a < begin.size(); ++a)
            if (!before(p, begin[a]) && before(p, begin[a] + size[a])) {
                area = static_cast<std::uint8_t>(a);
                index = static_cast<std::uint16_t>(p - begin[a]);
                return p - begin[a] <= std::numeric_limits<std::uint16_t>::max() - 4;
            }
        return false;
    }
};

CompiledProgram::CompiledProgram(CPU& cpu, Block* program) : source_(program) {
    const std::array<MemField*, AreaStack> fields{cpu.eField.get(), cpu.aField.get(),
                                                  cpu.mField.get(), cpu.vField.get(),
                                                  cpu.sField.get(), cpu.smField.get()};
    Places places;
    for (std::size_t a = 0; a < fields.size(); ++a) {
        places.begin[a] = fields[a]->rawBytes();
        places.size[a] = fields[a]->size();
    }
    constants_.assign(4, 0);
    for (Block* block = program; block; block = block->next.get()) {
        CompiledBlock compiled{block, static_cast<std::uint32_t>(networks_.size()), 0, 0};
        int ended = 0; // the depth the network before ended at
        for (Network* net = block->networks.get(); net; net = net->next.get()) {
            CompiledNetwork n{net, static_cast<std::uint32_t>(steps_.size()), 0, 0, 0, 0};
            steps_.push_back(Step{Start, static_cast<std::uint8_t>(ended)});
            std::uint32_t called = 0;
            int depth = 0;
            bool fits = true;
            for (InstrNode* node = net->instructions.get(); node; node = node->next.get()) {
                Operation* op = node->operation.get();
                if (op && op->standsAlone()) n.standsAlone = 1;
                steps_.push_back(compile(places, op, depth, fits));
                if (steps_.back().code == Call) ++called;
                ++n.count;
            }
            n.walked = !fits;
            n.mostlyCalls = called * 2 > n.count;
            if (n.standsAlone) standing_.push_back(static_cast<std::uint32_t>(networks_.size()));
            networks_.push_back(n);
            // A network that runs fast starts with a bit step, so that the loop runs on
            // through it: it stores the top the network before ended with and takes the top a
            // network starts with (entry 0, or 1 in a segment or a subroutine) as an LD
            // would. Its entry gets that 1 when the next step, or a call, stores the top.
            // Networks the walk runs keep the Start step, which leaves the loop.
            Step& start = steps_[n.start];
            if (!n.walked && !n.mostlyCalls) {
                const bool onTop = start.depth == 0;
                start = Step{Bit,
                             start.depth,
                             onTop ? startOnTopPair : startPair,
                             1,
                             0,
                             contactTable(onTop ? InlineKind::Or : InlineKind::Load, false)};
            }
            ended = fits ? depth : 0;
        }
        compiled.endStep = static_cast<std::uint32_t>(steps_.size());
        steps_.push_back(Step{End, static_cast<std::uint8_t>(ended)});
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
    standing_.shrink_to_fit();
    memories_.shrink_to_fit();
    constants_.shrink_to_fit();

    // Contacts, stack steps and comparisons store to the scratch bytes at their own place.
    std::size_t scratch = 4;
    for (const Step& step : steps_) {
        if (step.code == Bit && step.pair() < 8)
            scratch = std::max<std::size_t>(scratch, step.byte() + 1u);
        if (step.code >= Word1 && step.code <= Word4 && step.kind() == Compare)
            scratch = std::max<std::size_t>(scratch, step.outByte() + 4u);
    }
    scratch_.assign(scratch, 0);
    for (std::size_t a = 0; a < fields.size(); ++a)
        reads_[a] = reads_[a + 8] = fields[a]->rawBytes();
    reads_[AreaConstants] = reads_[AreaConstants + 8] = constants_.data();
    // The special memory has write rules: no step stores to it.
    for (std::size_t k = 0; k < stores_.size(); ++k)
        stores_[k] = k < 8 || k % 8 >= AreaSM ? scratch_.data() : fields[k % 8]->rawBytes();
}

std::size_t CompiledProgram::bytes() const noexcept {
    return sizeof(*this) + steps_.capacity() * sizeof(Step) +
           networks_.capacity() * sizeof(CompiledNetwork) +
           // NOLINTNEXTLINE(bugprone-sizeof-expression): calls_ holds the pointers themselves
           blocks_.capacity() * sizeof(CompiledBlock) + calls_.capacity() * sizeof(Operation*) +
           memories_.capacity() * sizeof(std::int32_t*) +
           standing_.capacity() * sizeof(std::uint32_t) + constants_.capacity() +
           scratch_.capacity();
}

Step CompiledProgram::call(Operation* op, int depth) {
    calls_.push_back(op);
    const auto entry = static_cast<std::uint32_t>(calls_.size() - 1);
    return Step{Call, static_cast<std::uint8_t>(depth)}.withEntry(entry);
}

bool CompiledProgram::constant(Places& places, std::uint32_t value, int bytes,
                               std::uint16_t& index) {
    const auto [at, added] = places.constants.try_emplace({value, bytes}, 0);
    if (added) {
        if (constants_.size() + 8 > std::numeric_limits<std::uint16_t>::max()) return false;
        at->second = static_cast<std::uint16_t>(constants_.size());
        for (int k = bytes - 1; k >= 0; --k)
            constants_.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
    }
    index = at->second;
    return true;
}

// `depth` is the stack's depth above the network's base before the step and moves with it;
// `fits` turns false for good when the step could overflow or underflow the stack.
Step CompiledProgram::compile(Places& places, Operation* op, int& depth, bool& fits) {
    const int before = depth;
    auto step = [&](Code code, std::uint8_t x = 0, std::uint8_t y = 0, std::uint16_t i = 0,
                    std::uint16_t j = 0) {
        return Step{code, static_cast<std::uint8_t>(before), x, y, i, j};
    };
    auto moves = [&](int need, int change) { moveDepth(depth, fits, need, change); };
    // A bit step reading entry `below` places under the top, or a constant 0.
    auto onStack = [&](std::uint16_t table, int below) {
        const int entry = before - below;
        if (below == 0 || entry < 0) return step(Bit, AreaConstants, 1, 0, table);
        return step(Bit, AreaStack, 1, static_cast<std::uint16_t>(entry * 4), table);
    };
    if (!op) return step(Skip);
    if (op->standsAlone()) return call(op, before);
    const InlineForm form = op->inlineForm();
    if (form.width) return wordStep(places, form, op, depth, fits);
    std::uint8_t area = 0;
    std::uint16_t index = 0;
    const bool onByte = form.byte && places.find(form.byte, area, index);
    switch (form.kind) {
    case InlineKind::None:
        break;
    case InlineKind::Nothing:
        return step(Skip);
    case InlineKind::Load:
        if (!onByte) break;
        moves(0, 1);
        return step(Bit, area, form.mask, index, contactTable(form.kind, form.negated));
    case InlineKind::And:
    case InlineKind::Or:
        if (!onByte) break;
        return step(Bit, area, form.mask, index, contactTable(form.kind, form.negated));
    case InlineKind::Assign:
        if (!onByte) break;
        return step(Bit, storedTo(area), form.mask, index, Truth::keepTop);
    case InlineKind::Set:
        if (!onByte) break;
        return step(Set, area, form.mask, index);
    case InlineKind::Reset:
        if (!onByte) break;
        return step(Reset, area, form.mask, index);
    case InlineKind::Not:
        return onStack(Truth::notTop, 0);
    case InlineKind::OrLoad:
        moves(1, -1);
        return onStack(Truth::orBit, 1);
    case InlineKind::AndLoad:
        moves(1, -1);
        return onStack(Truth::andBit, 1);
    case InlineKind::Push:
        moves(0, 1);
        return onStack(Truth::keepTop, 0);
    case InlineKind::Read:
        moves(1, 0);
        return onStack(Truth::bit, 1);
    case InlineKind::Pop:
        moves(1, -1);
        return onStack(Truth::bit, 1);
    case InlineKind::RisingEdge:
    case InlineKind::FallingEdge: {
        if (!form.memory) break;
        memories_.push_back(form.memory);
        const auto entry = static_cast<std::uint32_t>(memories_.size() - 1);
        return step(form.kind == InlineKind::RisingEdge ? RisingEdge : FallingEdge)
            .withEntry(entry);
    }
    case InlineKind::Move:
    case InlineKind::Add:
    case InlineKind::Subtract:
        break;
    }
    return call(op, before);
}

Step CompiledProgram::wordStep(Places& places, const InlineForm& form, Operation* op, int& depth,
                               bool& fits) {
    auto place = [&](const InlineOperand& operand, std::uint8_t& area, std::uint16_t& index) {
        if (operand.bytes) return places.find(operand.bytes, area, index);
        area = AreaConstants;
        return constant(places, operand.value, form.width, index);
    };
    std::uint8_t in = 0, out = 0;
    std::uint16_t inIndex = 0, outIndex = 0;
    if (!place(form.in, in, inIndex) || !place(form.out, out, outIndex)) return call(op, depth);
    const Code code = form.width == 1 ? Word1 : form.width == 2 ? Word2 : Word4;
    WordKind kind = Compare;
    std::uint8_t tables = Truth::keepTop; // a box leaves the top as it is
    switch (form.kind) {
    case InlineKind::Move:
        kind = Move;
        break;
    case InlineKind::Add:
        kind = Add;
        break;
    case InlineKind::Subtract:
        kind = Subtract;
        break;
    case InlineKind::Load:
    case InlineKind::And:
    case InlineKind::Or:
        if (form.relation == InlineRelation::None) return call(op, depth);
        tables = static_cast<std::uint8_t>(contactTable(form.kind, form.negated) |
                                           relationTable(form.relation) << Step::relationsAt);
        break;
    default:
        return call(op, depth);
    }
    const Step s{
        code,    static_cast<std::uint8_t>(depth), Step::wordFields(in, out, kind), tables, inIndex,
        outIndex};
    if (form.kind == InlineKind::Load) moveDepth(depth, fits, 0, 1);
    return s;
}

bool CompiledProgram::execute(CPU& cpu, Block& block) {
    auto found = std::lower_bound(blocks_.begin(), blocks_.end(), &block,
                                  [](const CompiledBlock& b, const Block* key) {
                                      return std::less<const Block*>()(b.source, key);
                                  });
    if (found == blocks_.end() || found->source != &block) return false;
    cpu.scrState = CPU::noSegment;
    cpu.jumpLabel = CPU::noJump;
    run(cpu, block, *found);
    return true;
}

// The block walk, network by network, handing every network that may run fast to fastRun.
void CompiledProgram::run(CPU& cpu, Block& block, const CompiledBlock& compiled) {
    std::uint32_t n = compiled.first;
    while (n < compiled.end) {
        const CompiledNetwork& net = networks_[n];
        cpu.startNetwork();
        NetworkEnd end;
        const bool nearLimit = cpu.nodesThisScan + net.count > CPU::maxNodesPerScan;
        if (nearLimit || cpu.fastTimersRunning() || cpu.blockMode == CPU::blockReturning) {
            end = cpu.runNodes(block, *net.source, net.source->instructions.get());
        } else if (cpu.jumpLabel != CPU::noJump) {
            // While a label is searched only labels and segment ends run: the networks up to
            // the next that holds one only count their nodes, all at once unless the node
            // limit lies among them.
            if (net.standsAlone) {
                end = cpu.runNodes(block, *net.source, net.source->instructions.get());
            } else {
                const auto found = std::lower_bound(standing_.begin(), standing_.end(), n);
                const std::uint32_t next =
                    found == standing_.end() ? compiled.end : std::min(*found, compiled.end);
                const std::int64_t passed = nodesBetween(compiled, n, next);
                if (cpu.nodesThisScan + passed <= CPU::maxNodesPerScan) {
                    cpu.nodesThisScan += passed;
                    n = next;
                    continue;
                }
                cpu.nodesThisScan += net.count;
                end = NetworkEnd::Next;
            }
        } else if (cpu.scrState == 0 || net.mostlyCalls || net.walked ||
                   cpu.nodesThisScan + nodesBetween(compiled, n, compiled.end) >
                       CPU::maxNodesPerScan) {
            end = cpu.runNodes(block, *net.source, net.source->instructions.get());
        } else {
            n = fastRun(cpu, block, compiled, n);
            if (n == returned) return;
            continue;
        }
        if (end == NetworkEnd::Return) return;
        n = end == NetworkEnd::Restart ? compiled.first : n + 1;
    }
    if (cpu.jumpLabel != CPU::noJump) raiseWithoutPlace("Label not found");
}

namespace {

// One word step: a comparison contact combines `in RELATION out` with the top; a box
// writes f(in, out) to out while the top is 1. Both are worked out every time and the step's
// kind picks, so that a random mix of the two is not a branch to guess.
template <int Bytes>
unsigned runWord(const Step& s, const std::uint8_t* const* reads, std::uint8_t* const* stores,
                 std::int32_t* base, unsigned t) {
    base[s.depth] = static_cast<std::int32_t>(t);
    const unsigned x = s.x;
    const std::uint32_t a = loadBig<Bytes>(reads[Step::inAreaOf(x)] + s.inByte());
    const std::uint32_t b = loadBig<Bytes>(reads[Step::outAreaOf(x)] + s.outByte());
    const unsigned less = ordered<Bytes>(a) < ordered<Bytes>(b);
    const unsigned condition =
        (s.tables() >> (Step::relationsAt + 2 * less + unsigned{a == b})) & 1;
    const std::uint32_t negate = subtracts[Step::kindOf(x)];
    const std::uint32_t result = (b & startsFromOut[Step::kindOf(x)]) + ((a ^ negate) - negate);
    // While the top is 0 a box stores out as it was.
    storeBig<Bytes>(stores[Step::storePairOf(x)] + s.outByte(), b ^ ((result ^ b) & (0u - t)));
    // condition + 2 * t is below relationsAt: the contact's table.
    return (s.tables() >> (condition + 2 * t)) & 1;
}

// A run of word steps of one width; returns the step after it.
template <int Bytes, CompiledProgram::Code Same>
const Step* runWords(const Step* s, const std::uint8_t* const* reads, std::uint8_t* const* stores,
                     std::int32_t* base, unsigned& t) {
    do
        t = runWord<Bytes>(*s, reads, stores, base, t);
    while ((++s)->code == Same);
    return s;
}

} // namespace

// From the start of network n on, while nothing asks for the walk; the rest of the block
// fits under the scan's node limit. The CPU's stack pointer, stack entries and node count
// are current whenever this calls out or returns; in between the top lives in `t` and
// `base` is the entry the steps' depths count from. The loop runs on through the starts of
// fast networks, so `n`, `first` and `nodes` (the nodes of the scan before network n) are
// brought up to the step where it stops. Returns the network the walk goes on with: the
// block's end, or `returned` after a return.
std::uint32_t CompiledProgram::fastRun(CPU& cpu, Block& block, const CompiledBlock& compiled,
                                       std::uint32_t n) {
    const std::uint8_t** const reads = reads_.data();
    std::uint8_t* const* const stores = stores_.data();
    std::int32_t* const stack = cpu.stack.data();
    const Step* const steps = steps_.data();
    // The entry every network starts from (0, 1 or 2), and the tops its start step reads.
    std::int32_t* base = nullptr;
    auto startAt = [&](int depth) {
        base = stack + depth;
        reads[AreaStack] = bytesOf(base);
        reads[startPair] = depth ? &one : bytesOf(stack);
        reads[startOnTopPair] = depth ? &one : &zero;
    };
    startAt(cpu.stackPointer);
    unsigned t = *base != 0;
    std::int64_t nodes = cpu.nodesThisScan;
    const Step* s = steps + networks_[n].start + 1;
    const Step* first = s; // the current network's first node
    auto catchUp = [&](const Step* at) {
        const auto pos = static_cast<std::uint32_t>(at - steps);
        auto started = [&](std::uint32_t k) {
            return k < compiled.end && networks_[k].start <= pos;
        };
        // Mostly the next network or one soon after it, as between calls: a few looks first.
        std::uint32_t m = n;
        for (int look = 0; look < 4 && started(m + 1); ++look)
            ++m;
        if (started(m + 1))
            m = static_cast<std::uint32_t>(
                std::upper_bound(
                    networks_.begin() + m + 1, networks_.begin() + compiled.end, pos,
                    [](std::uint32_t p, const CompiledNetwork& c) { return p < c.start; }) -
                networks_.begin() - 1);
        nodes += nodesBetween(compiled, n, m);
        n = m;
        first = steps + networks_[m].start + 1;
    };
    auto leave = [&](int depth, std::int64_t passed) {
        const auto sp = static_cast<int>(base - stack) + depth;
        stack[sp] = static_cast<std::int32_t>(t);
        cpu.stackPointer = sp;
        cpu.nodesThisScan = nodes + passed;
    };
    const Step* calling = nullptr;
    try {
        for (;; ++s) {
            switch (s->code) {
            case Bit:
            bits:
                // Runs of bit steps stay in this loop: one predictable test per step in
                // place of the dispatch. Every bit step is the same sequence without a branch,
                // so a random mix of them leaves the processor nothing to mispredict.
                do {
                    base[s->depth] = static_cast<std::int32_t>(t);
                    const std::uint32_t old = reads[s->pair()][s->byte()];
                    const std::uint32_t mask = s->mask();
                    // The carry of adding 255 to the masked byte: no flag to read.
                    const std::uint32_t bit = ((old & mask) + 255u) >> 8;
                    // A contact's store goes to the scratch bytes, so that no later read of
                    // its byte waits for it.
                    stores[s->pair()][s->byte()] =
                        static_cast<std::uint8_t>(old ^ ((old ^ (0u - t)) & mask));
                    t = (s->truth() >> (bit + 2 * t)) & 1;
                } while ((++s)->code == Bit);
            ran:
                if (s->code == Bit) goto bits;
                --s;
                break;
            case Word1:
                s = runWords<1, Word1>(s, reads, stores, base, t);
                goto ran;
            case Word2:
                s = runWords<2, Word2>(s, reads, stores, base, t);
                goto ran;
            case Word4:
                s = runWords<4, Word4>(s, reads, stores, base, t);
                goto ran;
            case Start:
                // A network the walk runs.
                catchUp(s);
                leave(s->depth, 0);
                return n;
            case End:
                catchUp(s);
                leave(s->depth, networks_[n].count);
                return compiled.end;
            case Set:
                stores[storedTo(s->pair())][s->byte()] |=
                    static_cast<std::uint8_t>(s->mask() & (0u - t));
                break;
            case Reset:
                stores[storedTo(s->pair())][s->byte()] &=
                    static_cast<std::uint8_t>(~(s->mask() & (0u - t)));
                break;
            case RisingEdge:
            case FallingEdge: {
                std::int32_t& memory = *memories_[s->entry()];
                const unsigned v = t;
                t = s->code == RisingEdge ? (v == 1 && memory == 0) : (v == 0 && memory != 0);
                memory = static_cast<std::int32_t>(v);
                break;
            }
            case Skip:
                break;
            case Call: {
                catchUp(s);
                const std::int64_t passed = (s - first) + 1;
                leave(s->depth, passed);
                calling = s;
                calls_[s->entry()]->execute(cpu);
                calling = nullptr;
                if (cpu.blockMode == CPU::blockReturning) return returned;
                if (cpu.jumpLabel != CPU::noJump) return compiled.first;
                // A call may have run a subroutine, opened a segment, started a 1 ms timer
                // or moved the stack; the loop goes on only where the networks after it start
                // as this one did.
                nodes = cpu.nodesThisScan - passed;
                const int startDepth = cpu.networkStartDepth();
                if (cpu.stackPointer - s->depth != startDepth || cpu.scrState == 0 ||
                    cpu.fastTimersRunning() ||
                    nodes + nodesBetween(compiled, n, compiled.end) > CPU::maxNodesPerScan) {
                    Network* net = networks_[n].source;
                    const NetworkEnd end =
                        cpu.runNodes(block, *net, nodeAt(net, static_cast<std::size_t>(passed)));
                    if (end == NetworkEnd::Return) return returned;
                    return end == NetworkEnd::Restart ? compiled.first : n + 1;
                }
                startAt(startDepth);
                t = stack[cpu.stackPointer] != 0;
                break;
            }
            }
        }
    } catch (CPUException& error) {
        // Named as the object walk names it: by the node of the step that raised.
        if (calling && !error.placeSettled())
            if (Network* net = networks_[n].source;
                InstrNode* node = nodeAt(net, static_cast<std::size_t>(calling - first)))
                error.settlePlace(placeOf(cpu.program.get(), block, *net, *node));
        throw;
    }
}

} // namespace zok
