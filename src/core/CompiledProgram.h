#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/CPU.h"

namespace zok {

struct Block;
struct Network;
class Operation;

// The installed program as one array of small steps, one step per instruction node, run by a
// single loop that keeps the logic stack's top, its depth and the segment mask in locals.
// Bit instructions on plain bytes and the stack steps run in the loop; every other operation
// is called as the block walk calls it, so its effects and errors are the same.
//
// Per network the loop first asks whether it can be exact without looking at each node:
// no 1 ms timer runs (they would advance before every node), the scan's node limit cannot be
// reached inside the network, no return is pending. Otherwise the network, or the rest of it
// after a called operation changed that answer, is walked node by node by the CPU itself.
class CompiledProgram {
public:
    // The CPU's areas are where the plain bytes of the operands lie.
    CompiledProgram(CPU& cpu, Block* program);

    const Block* source() const noexcept { return source_; }
    // Runs the block as the block walk does; false if the block is not part of the program.
    bool execute(CPU& cpu, Block& block) const;
    // Bytes held by the compiled form.
    std::size_t bytes() const noexcept;

    enum Code : std::uint8_t {
        Call, // the operation's own execute
        Skip, // no operation, or NOP
        Bit,  // LD, LDN, U, UN, O, ON and =, one branch-free step
        Set,
        Reset,
        Not,
        RisingEdge,
        FallingEdge,
        OrLoad,
        AndLoad,
        Push,
        Read,
        Pop,
    };

    // Flags of a Bit step: bits 0 to 3 are the contact's truth table, the new top for
    // (top, bit) at bit 2 * top + bit; a load pushes first, a coil writes the top instead.
    static constexpr std::uint8_t loads = 0x10;
    static constexpr std::uint8_t writes = 0x20;
    struct Step {
        Code code = Skip;
        std::uint8_t mask = 0;
        std::uint8_t area = 0;
        std::uint8_t flags = 0;
        std::uint32_t index = 0; // the byte within its area, or an entry of calls_ or memories_
    };

private:
    struct CompiledNetwork {
        Network* source;
        std::uint32_t first;           // its first step
        std::uint32_t count : 30;      // its steps, one per node
        std::uint32_t standsAlone : 1; // holds a label or a segment end
        // Mostly called operations: the walk runs them faster than steps around calls.
        std::uint32_t mostlyCalls : 1;
    };
    struct CompiledBlock {
        const Block* source;
        std::uint32_t first; // its first network
        std::uint32_t end;
    };

    static constexpr int areaCount = 5;

    NetworkEnd runNetwork(CPU& cpu, Block& block, const CompiledNetwork& net) const;
    Step compile(const std::array<MemField*, areaCount>& fields, Operation* op);
    Step call(Operation* op);

    const Block* source_;
    std::array<std::uint8_t*, areaCount> areas_{};
    std::vector<Step> steps_;
    std::vector<CompiledNetwork> networks_;
    std::vector<CompiledBlock> blocks_; // by source address, for the lookup of a call
    std::vector<Operation*> calls_;
    std::vector<std::int32_t*> memories_;
};

} // namespace zok
