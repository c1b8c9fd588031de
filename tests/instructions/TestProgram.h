#pragma once
// Small programs built in code: one instruction per line, operands separated by commas.
//   "NETWORK" starts a network, "SBR name" a subroutine block, "OB" an organization block.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/IO.h"
#include "core/Program.h"
#include "core/Ticks.h"
#include "instructions/OperationFactory.h"
#include "operands/OperandParser.h"
#include "operands/Parameter.h"

namespace zok::test {

inline std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Creates and validates one instruction written as "MNEMONIC a, b, c".
inline std::unique_ptr<Operation> instruction(CPU& cpu, const std::string& line) {
    std::string text = trim(line);
    auto space = text.find(' ');
    std::string mnemonic = text.substr(0, space);
    std::vector<std::string> operands;
    if (space != std::string::npos) {
        std::stringstream rest(text.substr(space + 1));
        for (std::string op; std::getline(rest, op, ',');)
            operands.push_back(trim(op));
    }
    auto at = [&](std::size_t i) { return i < operands.size() ? operands[i].c_str() : nullptr; };
    auto op = createOperation(cpu, mnemonic, at(0), at(1), at(2));
    op->validate();
    return op;
}

inline std::unique_ptr<Block> buildProgram(CPU& cpu, const std::string& text) {
    std::unique_ptr<Block> first;
    Block* block = nullptr;
    Network* net = nullptr;
    InstrNode* node = nullptr;
    std::unique_ptr<Block>* nextBlock = &first;
    auto newBlock = [&](int kind, std::optional<std::string> name) {
        *nextBlock = std::make_unique<Block>();
        block = nextBlock->get();
        block->kind = kind;
        block->name = std::move(name);
        nextBlock = &block->next;
        net = nullptr;
    };
    std::stringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        std::string line = trim(raw);
        if (line.empty()) continue;
        if (line == "OB") {
            newBlock(OrganizationBlock, "MAIN");
            continue;
        }
        if (line.rfind("SBR ", 0) == 0) {
            newBlock(SubroutineBlock, trim(line.substr(4)));
            continue;
        }
        if (!block) newBlock(OrganizationBlock, "MAIN");
        if (line == "NETWORK" || !net) {
            auto fresh = std::make_unique<Network>();
            Network* made = fresh.get();
            if (net)
                net->next = std::move(fresh);
            else
                block->networks = std::move(fresh);
            net = made;
            node = nullptr;
            if (line == "NETWORK") continue;
        }
        auto fresh = std::make_unique<InstrNode>();
        fresh->operation = instruction(cpu, line);
        InstrNode* made = fresh.get();
        if (node)
            node->next = std::move(fresh);
        else
            net->instructions = std::move(fresh);
        node = made;
    }
    return first;
}

// The message of the exception `f` raises, or "" when it raises nothing.
template <class F> std::string errorOf(F&& f) {
    try {
        f();
    } catch (const CPUException& e) {
        return e.message();
    }
    return {};
}

// A device with eight settable input bytes that records every output it is handed.
class FakeIO : public IO {
public:
    int inputs[8] = {};
    struct Write {
        int byte, bit, value;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> outputs;
    int imagedInputs = 64; // how many input bits the scan copies into E

    int getInput(int byte, int bit) override { return (inputs[byte] >> bit) & 1; }
    int inputCount() override { return imagedInputs; }
    void setOutput(int byte, int bit, int value) override { outputs.push_back({byte, bit, value}); }
    int outputCount() override { return 0; }
};

// A CPU with a fake device and the manual clock at 0.
class PlcTest : public ::testing::Test {
protected:
    CPU cpu;
    FakeIO io;

    PlcTest() {
        resetClockSettings();
        manualClock = 0;
        cpu.io = &io;
    }
    ~PlcTest() override { resetClockSettings(); }

    void load(const std::string& text) {
        cpu.setProgram(buildProgram(cpu, text));
        cpu.reset();
    }
    void scan() { cpu.cycle(); }
    // Sets an input bit of the device; the next scan copies it into E.
    void input(int byte, int bit, int value) {
        io.inputs[byte] = (io.inputs[byte] & ~(1 << bit)) | ((value ? 1 : 0) << bit);
    }
    // Reads or writes an operand in its own width (bit, byte, word or double word; the
    // value of a timer or counter; all of an accumulator).
    std::int64_t get(const char* text) {
        auto p = parseOperand(cpu, text);
        if (p->kind() == KindTimer || p->kind() == KindCounter) return p->getWord();
        if (p->kind() == KindAccumulator) return p->getLong();
        auto flags = p->access().direct;
        if (flags & ReadBit) return p->getBit();
        if (flags & ReadByte) return p->getByte();
        if (flags & ReadWord) return p->getWord();
        return p->getLong();
    }
    void put(const char* text, std::int64_t value) {
        auto p = parseOperand(cpu, text);
        if (p->kind() == KindTimer || p->kind() == KindCounter)
            return p->setWord(static_cast<int>(value));
        if (p->kind() == KindAccumulator) return p->setLong(static_cast<std::int32_t>(value));
        auto flags = p->access().direct;
        if (flags & WriteBit) return p->setBit(static_cast<int>(value));
        if (flags & WriteByte) return p->setByte(static_cast<int>(value));
        if (flags & WriteWord) return p->setWord(static_cast<int>(value));
        p->setLong(static_cast<std::int32_t>(value));
    }
    float real(const char* text) { return parseOperand(cpu, text)->getReal(); }
    void putReal(const char* text, float value) { parseOperand(cpu, text)->setReal(value); }
};

} // namespace zok::test
