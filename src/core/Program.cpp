#include "core/Program.h"

#include "instructions/Operation.h"

namespace zok {

namespace {

// Unlinks the rest of a chain node by node, so that each node is destroyed with a null
// `next` and nothing recurses once per element.
template <class Node> void releaseChain(std::unique_ptr<Node>& head) {
    std::unique_ptr<Node> rest = std::move(head);
    while (rest) {
        std::unique_ptr<Node> after = std::move(rest->next);
        rest.reset();
        rest = std::move(after);
    }
}

} // namespace

InstrNode::InstrNode() = default;

InstrNode::~InstrNode() {
    operation.reset();
    releaseChain(next);
}

Network::~Network() {
    instructions.reset();
    releaseChain(next);
}

Block::~Block() {
    networks.reset();
    releaseChain(next);
}

Block* findSubroutine(Block* program, const std::string& name) {
    for (Block* block = program; block; block = block->next.get())
        if (block->kind == SubroutineBlock && block->name && *block->name == name) return block;
    return nullptr;
}

} // namespace zok
