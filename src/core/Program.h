#pragma once
#include <memory>
#include <optional>
#include <string>

namespace zok {

class Operation;

enum BlockKind : int { OrganizationBlock = 1, InterruptBlock = 2, SubroutineBlock = 3 };

// Chains are released iteratively: a program of a million nodes must not recurse once per node.
struct InstrNode {
    std::unique_ptr<Operation> operation;
    std::unique_ptr<InstrNode> next;
    int line = 0;   // the line of the mnemonic in the program file; 0 when not from a file
    int index = -1; // the node's place among all nodes of the installed program, from 0
    InstrNode();
    InstrNode(const InstrNode&) = delete;
    InstrNode& operator=(const InstrNode&) = delete;
    ~InstrNode();
};

struct Network {
    std::unique_ptr<InstrNode> instructions;
    std::optional<std::string> title;
    std::optional<std::string> comment;
    int number = 0;
    std::unique_ptr<Network> next;
    Network() = default;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;
    ~Network();
};

struct Block {
    int kind = 0;
    std::unique_ptr<Network> networks;
    std::optional<std::string> title;
    std::optional<std::string> comment;
    std::optional<std::string> name;
    std::optional<std::string> address;
    std::unique_ptr<Block> next;
    Block() = default;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block();
};

// First subroutine block of the program whose name equals the text; null if none.
Block* findSubroutine(Block* program, const std::string& name);

} // namespace zok
