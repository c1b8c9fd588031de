// Counts heap allocations made while scans run: a scan must allocate nothing.
#include <gtest/gtest.h>

#include "core/CPU.h"
#include "core/IO.h"
#include "core/TestProgram.h"
#include "support/AllocationCounter.h"

namespace zok {
namespace {

using namespace test;

class LoopbackIO : public IO {
public:
    int getInput(int byte, int bit) override { return (outputs >> (byte * 8 + bit)) & 1; }
    int inputCount() override { return 16; }
    void setOutput(int byte, int bit, int value) override {
        unsigned mask = 1u << (byte * 8 + bit);
        outputs = value ? outputs | mask : outputs & ~mask;
    }
    int outputCount() override { return 16; }
    unsigned outputs = 1;
};

TEST(ScanAllocation, CycleAllocatesNothing) {
    TestCPU cpu;
    LoopbackIO dev;
    cpu.io = &dev;
    cpu.timers[0].running = 1; // a fast timer reads the clock per node
    cpu.timers[1].running = 1; // a medium one once per scan
    cpu.setProgram(program(
        blk(OrganizationBlock, nullptr,
            net(op([](CPU& c) { c.push(c.eField->getBit(0, 0)); }), jmp(1),
                op([](CPU& c) { c.aField->setBit(1, 0, 1); })),
            net(lbl(1)),
            net(op([](CPU& c) { c.push(!c.eField->getBit(0, 0)); }),
                op([](CPU& c) { c.aField->setBit(0, 0, c.pop()); }), call("SBR0"))),
        blk(SubroutineBlock, "SBR0", net(op([](CPU& c) { c.vField->setLong(0, c.ac[0]++); })))));
    cpu.reset();
    cpu.cycle(); // warm-up outside the count

    EXPECT_EQ(allocationsDuring([&] {
                  for (int i = 0; i < 100; ++i)
                      cpu.cycle();
              }),
              0);
    EXPECT_EQ(cpu.ac[0], 101); // the program really ran
}

} // namespace
} // namespace zok
