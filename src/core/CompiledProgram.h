#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CPU.h"

namespace zok {

struct Block;
struct Network;
class Operation;
struct InlineForm;

// The installed program as one array of small steps per block, run by a single loop that
// keeps the top of the logic stack in a local. Bit instructions, the stack steps and the
// word moves, additions, subtractions and comparisons on plain operands run in the loop;
// every other operation is called as the block walk calls it, so its effects and errors are
// the same.
//
// The depth of the stack before each step is worked out at install, counted from where the
// network starts; steps that cannot overflow or underflow the stack need no test when they
// run. A network whose depths could leave the stack, a network mostly of called operations,
// and any network while a 1 ms timer runs (it advances before every node), a label is searched
// or the scan's node limit could be reached before the block ends, is walked node by node by
// the CPU itself, as is the rest of a network after a called operation that changed one of
// these.
class CompiledProgram {
public:
    // The CPU's areas are where the plain bytes of the operands lie.
    CompiledProgram(CPU& cpu, Block* program);
    // The tables point into the object itself.
    CompiledProgram(const CompiledProgram&) = delete;
    CompiledProgram& operator=(const CompiledProgram&) = delete;
    ~CompiledProgram() = default;

    const Block* source() const noexcept { return source_; }
    // Runs the block as the block walk does; false if the block is not part of the program.
    // Not const: it points the stack's read entries at the current network's base.
    bool execute(CPU& cpu, Block& block);
    // Bytes held by the compiled form.
    std::size_t bytes() const noexcept;
    // The steps, one a line, block by block, with their fields named: what a reader needs
    // to see what the install made of a program.
    std::string listing() const;

    enum Code : std::uint8_t {
        Bit,   // contacts, coils, NOT and the stack steps: one branch-free step
        Word1, // moves, additions, subtractions and comparisons of bytes, words, double words
        Word2,
        Word4,
        Start, // a network the walk runs begins: the one before ends
        End,   // the block ends
        Set,
        Reset,
        RisingEdge,
        FallingEdge,
        Call, // the operation's own execute
        Skip, // no operation, or NOP
    };

    // The areas a step reaches by number: the CPU's, the stack entries from the current
    // network's base on (their low bytes), and the constants of the word steps.
    enum Area : std::uint8_t {
        AreaE,
        AreaA,
        AreaM,
        AreaV,
        AreaS,
        AreaSM,
        AreaStack,
        AreaConstants
    };
    static constexpr int areaCount = 8;
    // The table of areas stored to: 0 to 7 the scratch bytes, 8 + area (and 16 + area,
    // 24 + area) the area.
    static constexpr int storeCount = 32;
    static constexpr std::uint8_t storedTo(std::uint8_t area) { return 8 + area; }

    // A word step's kind: what it makes of (in, out).
    enum WordKind : std::uint8_t { Compare, Move, Add, Subtract };

    // Truth tables of the bit steps: the new top for (top, bit) at bit 2 * top + bit.
    struct Truth {
        static constexpr std::uint8_t bit = 0xA;     // LD, and LRD and LPP of the entry below
        static constexpr std::uint8_t notBit = 0x5;  // LDN
        static constexpr std::uint8_t andBit = 0x8;  // U, and ULD with the entry below
        static constexpr std::uint8_t andNot = 0x4;  // UN
        static constexpr std::uint8_t orBit = 0xE;   // O, and OLD with the entry below
        static constexpr std::uint8_t orNot = 0xD;   // ON
        static constexpr std::uint8_t keepTop = 0xC; // coils, LPS and boxes: the top stays
        static constexpr std::uint8_t notTop = 0x3;  // NOT
    };
    // The comparisons' conditions for (in < out, in == out) at bit 2 * less + equal.
    struct Relation {
        static constexpr std::uint8_t equal = 0x2;
        static constexpr std::uint8_t greaterEqual = 0x3;
        static constexpr std::uint8_t lessEqual = 0x6;
    };

    // Eight bytes. `depth` is the stack entry, above the network's base, that holds the top
    // before the step: the step writes the top there first, so that every entry below the
    // top is current whatever the step does to the depth.
    // A step stores its byte (or word) whatever it is, to the entry of a table of 32 areas
    // that the install picked: a coil's or a box's own area, or scratch bytes nobody reads
    // for a contact or a comparison. So no step has a branch, or a choice, on what it is.
    //   Bit:   x area, + 8 for a coil (which stores to its area, the rest to the scratch
    //          bytes), y mask, i byte, j truth table (bits 0-3: the new top for (top, bit) at
    //          bit 2 * top + bit)
    //   Word:  x in's area | out's area << 3 | kind << 6 (0 compare, 1 move, 2 add,
    //          3 subtract), so that x >> 3 is the area it stores to; y contact truth table |
    //          relation table << 4 (the condition for (in < out, in == out) at bit
    //          2 * less + equal), i in's byte, j out's byte
    //   Set, Reset: x area, y mask, i byte
    //   Edges, Call: i | j << 16 is the entry in memories_ or calls_
    //   Start, End: depth is where the network before ended. A network that runs fast
    //          starts with a bit step instead, reading its top through a pair no coil uses,
    //          storedTo(AreaStack) or storedTo(AreaConstants).
    struct Step {
        Code code = Skip;
        std::uint8_t depth = 0;
        std::uint8_t x = 0;
        std::uint8_t y = 0;
        std::uint16_t i = 0;
        std::uint16_t j = 0;

        // The fields as the loop reads them, widened once (narrow results cost the loop
        // extra instructions).
        // Bit, Set and Reset: the pair of tables read and stored through, the bit's mask,
        // the byte, the truth table.
        unsigned pair() const noexcept { return x; }
        unsigned mask() const noexcept { return y; }
        unsigned byte() const noexcept { return i; }
        unsigned truth() const noexcept { return j; }
        // Word steps: in's and out's areas and bytes, the area stored to, the kind
        // (a WordKind), the contact's truth table in bits 0-3 of tables() and the relation's
        // conditions from bit relationsAt on, so that the loop shifts the byte once for
        // either.
        unsigned inArea() const noexcept { return inAreaOf(x); }
        unsigned outArea() const noexcept { return outAreaOf(x); }
        unsigned storePair() const noexcept { return storePairOf(x); }
        unsigned kind() const noexcept { return kindOf(x); }
        // The same from x read once into a register, as the loop reads it.
        static constexpr unsigned inAreaOf(unsigned x) noexcept { return x & 7; }
        static constexpr unsigned outAreaOf(unsigned x) noexcept { return (x >> 3) & 7; }
        static constexpr unsigned storePairOf(unsigned x) noexcept { return x >> 3; }
        static constexpr unsigned kindOf(unsigned x) noexcept { return x >> 6; }
        unsigned inByte() const noexcept { return i; }
        unsigned outByte() const noexcept { return j; }
        static constexpr unsigned relationsAt = 4;
        unsigned tables() const noexcept { return y; }
        unsigned contactTruth() const noexcept { return unsigned{y} & 0xF; }
        unsigned relations() const noexcept { return unsigned{y} >> relationsAt; }
        static constexpr std::uint8_t wordFields(std::uint8_t in, std::uint8_t out,
                                                 WordKind kind) noexcept {
            return static_cast<std::uint8_t>(in | out << 3 | kind << 6);
        }
        // Edges and calls: the entry in memories_ or calls_.
        std::uint32_t entry() const noexcept { return i | std::uint32_t{j} << 16; }
        Step withEntry(std::uint32_t e) const noexcept {
            Step s = *this;
            s.i = static_cast<std::uint16_t>(e);
            s.j = static_cast<std::uint16_t>(e >> 16);
            return s;
        }
    };

private:
    struct CompiledNetwork {
        Network* source;
        std::uint32_t start;           // its start step; its nodes' steps follow
        std::uint32_t count : 29;      // its nodes
        std::uint32_t standsAlone : 1; // holds a label or a segment end
        std::uint32_t walked : 1;      // its depths could leave the stack
        // Mostly called operations: the walk runs them faster than steps around calls.
        std::uint32_t mostlyCalls : 1;
    };
    struct CompiledBlock {
        const Block* source;
        std::uint32_t first; // its first network
        std::uint32_t end;
        std::uint32_t endStep; // its End step
    };
    struct Places; // where the bytes of each area lie

    void run(CPU& cpu, Block& block, const CompiledBlock& compiled);
    std::uint32_t fastRun(CPU& cpu, Block& block, const CompiledBlock& compiled, std::uint32_t n);
    // The nodes of networks from to to - 1 of a block (to may be its end): every network is
    // its start step and a step per node.
    std::int64_t nodesBetween(const CompiledBlock& compiled, std::uint32_t from,
                              std::uint32_t to) const noexcept {
        const std::uint32_t last = to == compiled.end ? compiled.endStep : networks_[to].start;
        return std::int64_t{last} - networks_[from].start - (to - from);
    }
    Step compile(Places& places, Operation* op, int& depth, bool& fits);
    Step wordStep(Places& places, const InlineForm& form, Operation* op, int& depth, bool& fits);
    Step call(Operation* op, int depth);
    bool constant(Places& places, std::uint32_t value, int bytes, std::uint16_t& index);

    const Block* source_;
    // What the steps read and store through; the stack's entry moves with every network.
    // Twice over: a bit step's x is its area, or storedTo(area) for a coil, and indexes both
    // this and stores_.
    std::array<const std::uint8_t*, 2 * areaCount> reads_{};
    std::array<std::uint8_t*, storeCount> stores_{};
    std::vector<std::uint8_t> scratch_; // as long as the stores into it need
    std::vector<Step> steps_;
    std::vector<CompiledNetwork> networks_;
    std::vector<CompiledBlock> blocks_;   // by source address, for the lookup of a call
    std::vector<std::uint32_t> standing_; // the networks that stand alone, in order
    std::vector<Operation*> calls_;
    std::vector<std::int32_t*> memories_;
    std::vector<std::uint8_t> constants_; // big-endian; the first four bytes are 0
};

} // namespace zok
