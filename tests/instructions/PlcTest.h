#pragma once
// A CPU with a fake device, loaded from AWL text (support/Awl.h), and direct operand access.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/IO.h"
#include "core/Program.h"
#include "operands/OperandParser.h"
#include "operands/Parameter.h"
#include "support/Awl.h"
#include "support/EngineUnderTest.h"

namespace zok::test {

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
    TestCPU cpu;
    FakeIO io;

    PlcTest() {
        cpu.clock().manualClock = 0;
        cpu.io = &io;
    }
    PlcTest(const PlcTest&) = delete;
    PlcTest& operator=(const PlcTest&) = delete;

    // Loads the program (see awlProgram) and resets the CPU, as loading a file does.
    void load(const std::string& text) {
        loadAwl(cpu, text);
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
