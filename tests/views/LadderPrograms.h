#pragma once
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/Program.h"
#include "instructions/OperationFactory.h"
#include "views/KOPNet.h"

namespace zok::test {

// Instruction lists written as AWL lines separated by semicolons ("LD E0.0; U E0.1"), made
// into real, validated operations of a CPU, without the program parser.
inline std::unique_ptr<InstrNode> instructions(CPU& cpu, const std::string& list) {
    std::unique_ptr<InstrNode> first;
    std::unique_ptr<InstrNode>* tail = &first;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line, ';')) {
        std::istringstream words(line);
        std::string mnemonic;
        if (!(words >> mnemonic)) continue;
        // Operands are separated by blanks; a comma as the lists are often written reads as one.
        std::vector<std::string> operands;
        std::string rest, operand;
        std::getline(words, rest);
        for (char& c : rest)
            if (c == ',') c = ' ';
        std::istringstream parts(rest);
        while (parts >> operand)
            operands.push_back(operand);
        operands.resize(3);
        auto text = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
        auto node = std::make_unique<InstrNode>();
        node->operation =
            createOperation(cpu, mnemonic, text(operands[0]), text(operands[1]), text(operands[2]));
        node->operation->validate();
        *tail = std::move(node);
        tail = &(*tail)->next;
    }
    return first;
}

struct NetworkText {
    int number;
    std::string list;
};

struct BlockText {
    std::optional<std::string> name;
    std::vector<NetworkText> networks;
};

inline std::unique_ptr<Block> program(CPU& cpu, const std::vector<BlockText>& blocks) {
    std::unique_ptr<Block> first;
    std::unique_ptr<Block>* tail = &first;
    for (const BlockText& bt : blocks) {
        auto block = std::make_unique<Block>();
        block->kind = OrganizationBlock;
        block->name = bt.name;
        std::unique_ptr<Network>* nt = &block->networks;
        for (const NetworkText& n : bt.networks) {
            *nt = std::make_unique<Network>();
            (*nt)->number = n.number;
            (*nt)->instructions = instructions(cpu, n.list);
            nt = &(*nt)->next;
        }
        *tail = std::move(block);
        tail = &(*tail)->next;
    }
    return first;
}

// A CPU, a program and its ladder view.
struct Ladder {
    explicit Ladder(const std::vector<BlockText>& blocks) : prog(program(cpu, blocks)) {
        net.build(prog.get());
    }
    CPU cpu;
    std::unique_ptr<Block> prog;
    KOPNet net;
};

// The text form of one network (number 1, unnamed block) laid out from the list.
inline std::string layout(const std::string& list) {
    return Ladder({{std::nullopt, {{1, list}}}}).net.describe();
}

} // namespace zok::test
