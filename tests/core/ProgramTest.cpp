/*
 * Checks two properties of the linked program structure: releasing very long chains, and looking
 * up a subroutine by its exact name among blocks of mixed kinds.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Program.h"
#include "core/TestProgram.h"

namespace zok {
namespace {

using namespace test;

TEST(Program, LongChainsReleaseWithoutDeepRecursion) {
    int destroyed = 0;
    auto network = std::make_unique<Network>();
    std::unique_ptr<InstrNode>* tail = &network->instructions;
    for (int i = 0; i < 1'000'000; ++i)
        append(tail, std::make_unique<ProbeOp>(nullptr, 0, &destroyed));

    auto first = std::make_unique<Block>();
    first->networks = std::move(network);
    std::unique_ptr<Network>* netTail = &first->networks->next;
    // Fills the empty link, then moves on to the new network's own link, so appending never walks
    // the chain.
    for (int i = 0; i < 200'000; ++i)
        netTail = &(*netTail = std::make_unique<Network>())->next;
    std::unique_ptr<Block>* blockTail = &first->next;
    for (int i = 0; i < 200'000; ++i)
        blockTail = &(*blockTail = std::make_unique<Block>())->next;

    // If each unique_ptr destroyed its successor from its own destructor, the calls would nest
    // once per element and exhaust the stack at these lengths.
    first.reset();
    EXPECT_EQ(destroyed, 1'000'000);
}

TEST(Program, FindSubroutineMatchesTheNameOnly) {
    auto prog = program(blk(OrganizationBlock, "SBR0"), blk(SubroutineBlock, nullptr),
                        blk(SubroutineBlock, "MAIN"), blk(SubroutineBlock, "SBR0"),
                        blk(SubroutineBlock, "SBR0"));
    // The block named MAIN gets the wanted text as its address, to show that address isn't
    // compared.
    prog->next->next->address = "SBR0";
    Block* third = prog->next->next.get();
    Block* fourth = third->next.get();

    EXPECT_EQ(findSubroutine(prog.get(), "SBR0"), fourth); // the first of two, and not the OB
    EXPECT_EQ(findSubroutine(prog.get(), "MAIN"), third);
    EXPECT_EQ(findSubroutine(prog.get(), "sbr0"), nullptr);
    EXPECT_EQ(findSubroutine(prog.get(), "SBR1"), nullptr);
    EXPECT_EQ(findSubroutine(nullptr, "SBR0"), nullptr);
}

} // namespace
} // namespace zok
