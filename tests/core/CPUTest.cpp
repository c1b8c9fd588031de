/*
 * Runs a simulated CPU on small hand-built programs and checks what construction, reset, a scan
 * and a program change do to its state. Probe and trace operations inside the programs observe the
 * CPU in the middle of a scan, and a recording device sees the traffic on the other side. The
 * clock is set by hand before a CPU is built or a scan is run, so timer and clock-bit results are
 * exact. Together the tests pin the order of a scan: inputs, program, special bits and outputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/CPU.h"
#include "core/IO.h"
#include "core/TestProgram.h"

namespace zok {
namespace {

using namespace test;

using CPUTest = ClockTest;

// Records every call, and serves a fixed input pattern.
class RecordingIO : public IO {
public:
    RecordingIO(int inputs, int outputs) : inputs_(inputs), outputs_(outputs) {}
    int getInput(int byte, int bit) override {
        reads.emplace_back(byte, bit);
        // Even bit positions read as 1, so a full byte becomes 0x55. Returning 7 checks that the
        // CPU reduces a nonzero input to a single bit.
        return (byte * 8 + bit) % 2 == 0 ? 7 : 0; // any nonzero is a 1
    }
    int inputCount() override { return inputs_; }
    void setOutput(int byte, int bit, int value) override { writes.push_back({byte, bit, value}); }
    int outputCount() override { return outputs_; }

    struct Write {
        int byte, bit, value;
        bool operator==(const Write&) const = default;
    };
    std::vector<std::pair<int, int>> reads;
    std::vector<Write> writes;

private:
    int inputs_, outputs_;
};

TEST_F(CPUTest, ConstructionState) {
    // Set before the CPU is built, because each timer takes its lastTick from the clock at
    // construction.
    clock.manualClock = 4321;
    TestCPU cpu(clock);
    EXPECT_EQ(cpu.eField->size(), 8);
    EXPECT_EQ(cpu.aField->size(), 8);
    EXPECT_EQ(cpu.smField->size(), 86);
    EXPECT_EQ(cpu.mField->size(), 32);
    EXPECT_EQ(cpu.vField->size(), 4096);
    EXPECT_EQ(cpu.sField->size(), 16);
    // The braced list needs a single pointer type, hence the cast for smField, whose class is a
    // different one.
    for (MemField* f :
         {cpu.eField.get(), cpu.aField.get(), static_cast<MemField*>(cpu.smField.get()),
          cpu.mField.get(), cpu.vField.get(), cpu.sField.get()})
        for (int i = 0; i < f->size(); ++i)
            ASSERT_EQ(f->getByte(i), 0);
    EXPECT_EQ(cpu.program, nullptr);
    EXPECT_EQ(cpu.io, nullptr);
    EXPECT_EQ(cpu.ac, (std::array<std::int32_t, 4>{}));

    std::vector<int> fast, medium;
    for (int i = 0; i < CPU::timerCount; ++i) {
        const Timer& t = cpu.timers[i];
        EXPECT_EQ(t.value, 0);
        EXPECT_EQ(t.preset, 0);
        EXPECT_EQ(t.running, 0);
        EXPECT_EQ(t.lastTick, 4321u);
        if (t.resolution == 1) fast.push_back(i);
        if (t.resolution == 10) medium.push_back(i);
    }
    // The resolutions repeat every 32 timers: the first of each group is at 1 and the next four at
    // 10. Timers 5 and 127 are samples of those at 100.
    EXPECT_EQ(fast, (std::vector<int>{0, 32, 64, 96}));
    EXPECT_EQ(medium,
              (std::vector<int>{1, 2, 3, 4, 33, 34, 35, 36, 65, 66, 67, 68, 97, 98, 99, 100}));
    EXPECT_EQ(cpu.timers[5].resolution, 100);
    EXPECT_EQ(cpu.timers[127].resolution, 100);
    for (const Counter& c : cpu.counters) {
        EXPECT_EQ(c.value, 0);
        EXPECT_EQ(c.preset, 0);
    }
}

TEST_F(CPUTest, ResetPreparesARunAndKeepsTheData) {
    TestCPU cpu(clock);
    auto prog = program(blk(OrganizationBlock, nullptr, net(push(1))),
                        blk(InterruptBlock, nullptr, net(push(1), nullptr)),
                        blk(SubroutineBlock, "SBR0", net(push(1))));
    // The probes are reached through plain pointers before the program is moved into the CPU. They
    // stay valid because the CPU keeps the same program until the end of the test.
    auto* obOp = static_cast<ProbeOp*>(prog->networks->instructions->operation.get());
    auto* intOp = static_cast<ProbeOp*>(prog->next->networks->instructions->operation.get());
    auto* sbrOp = static_cast<ProbeOp*>(prog->next->next->networks->instructions->operation.get());
    cpu.setProgram(std::move(prog));

    cpu.aField->setByte(3, 0xFF);
    cpu.mField->setByte(0, 1);
    cpu.vField->setByte(4095, 2);
    cpu.sField->setByte(15, 3);
    cpu.eField->setByte(0, 4);
    cpu.counters[7].value = 9;
    cpu.ac[2] = 11;
    // Value 250 and the running mark 1 must be cleared by reset, while the preset of 100 and the
    // last tick 777 must survive it.
    cpu.timers[37] = Timer{250, 100, 100, 1, 777};
    cpu.smField->setByteSystem(1, 0x55);
    int scratch = 0;
    // Any address other than null will do, as the test only looks at whether reset clears the
    // pointer.
    cpu.scrBit = reinterpret_cast<Parameter*>(&scratch);

    cpu.reset();
    EXPECT_EQ(obOp->resets, 1);
    EXPECT_EQ(intOp->resets, 1);
    EXPECT_EQ(sbrOp->resets, 1);
    EXPECT_EQ(cpu.aField->getByte(3), 0);
    // Bits 0, 1 and 7 make 1 + 2 + 128 = 0x83.
    EXPECT_EQ(cpu.smField->getByte(0), 0x83); // SM0.0, SM0.1, SM0.7
    EXPECT_EQ(cpu.smField->getByte(6), 0x20);
    // Reset writes single bytes of the special memory and does not clear the field, so the value
    // put in byte 1 is still there.
    EXPECT_EQ(cpu.smField->getByte(1), 0x55);
    EXPECT_EQ(cpu.timers[37].value, 0);
    EXPECT_EQ(cpu.timers[37].running, 0);
    EXPECT_EQ(cpu.timers[37].preset, 100);
    EXPECT_EQ(cpu.timers[37].lastTick, 777u);
    EXPECT_EQ(cpu.mField->getByte(0), 1);
    EXPECT_EQ(cpu.vField->getByte(4095), 2);
    EXPECT_EQ(cpu.sField->getByte(15), 3);
    EXPECT_EQ(cpu.eField->getByte(0), 4);
    EXPECT_EQ(cpu.counters[7].value, 9);
    EXPECT_EQ(cpu.ac[2], 11);
    EXPECT_EQ(cpu.scrBit, nullptr);
}

TEST_F(CPUTest, SpecialMemoryBitsOfAScan) {
    TestCPU cpu(clock);
    cpu.reset();
    cpu.cycle();
    // Reset sets SM0.1 and the end of the first scan clears it, so a program sees it as 1 during
    // that scan only.
    EXPECT_EQ(cpu.smField->getBit(0, 1), 0);
    EXPECT_EQ(cpu.smField->getBit(0, 0), 1);
    EXPECT_EQ(cpu.smField->getBit(0, 7), 1);
    // SM0.6 flips once a scan, so two more scans bring back the value noted here.
    int sm06 = cpu.smField->getBit(0, 6);
    cpu.cycle();
    EXPECT_NE(cpu.smField->getBit(0, 6), sm06);
    cpu.cycle();
    EXPECT_EQ(cpu.smField->getBit(0, 6), sm06);

    struct Case {
        std::int32_t clock;
        int sm04, sm05;
    };
    // SM0.4 is clock / 30000 modulo 2 and SM0.5 is clock / 500 modulo 2. At 90500 these are 3 and
    // 181, both odd. The clock also jumps back from 60000 to 499, so the bits must follow its
    // present value and not the time elapsed.
    for (Case c : {Case{29999, 0, 1}, Case{30000, 1, 0}, Case{59999, 1, 1}, Case{60000, 0, 0},
                   Case{499, 0, 0}, Case{500, 0, 1}, Case{90500, 1, 1}}) {
        clock.manualClock = c.clock;
        cpu.cycle();
        EXPECT_EQ(cpu.smField->getBit(0, 4), c.sm04) << c.clock;
        EXPECT_EQ(cpu.smField->getBit(0, 5), c.sm05) << c.clock;
    }
}

TEST_F(CPUTest, ProcessImageExchange) {
    TestCPU cpu(clock);
    // Neither count is a multiple of 8, so the exchange has to stop in the middle of the second
    // byte.
    RecordingIO dev(9, 10);
    cpu.io = &dev;
    cpu.eField->setByte(1, 0xF0); // E1.1..E1.7 are beyond the device and stay as they are
    cpu.eField->setByte(2, 0x5A);
    cpu.aField->setByte(0, 0x81);
    cpu.aField->setByte(1, 0x02);
    std::vector<std::size_t> writesSeen; // outputs go after the program
    // These checks run inside the scan, when inputs are already in the image and no output has
    // been sent. Position 8 is even, so E1.0 becomes 1 and turns 0xF0 into 0xF1.
    cpu.setProgram(program(blk(OrganizationBlock, nullptr, net(op([&](CPU& c) {
                                   writesSeen.push_back(dev.writes.size());
                                   EXPECT_EQ(c.eField->getByte(0), 0x55);
                                   EXPECT_EQ(c.eField->getByte(1), 0xF1);
                               })))));
    cpu.cycle();
    // One entry with the value 0: the program ran exactly once, before any write.
    EXPECT_EQ(writesSeen, std::vector<std::size_t>{0});

    std::vector<std::pair<int, int>> wantReads;
    for (int i = 0; i < 9; ++i)
        wantReads.emplace_back(i / 8, i % 8);
    EXPECT_EQ(dev.reads, wantReads);
    EXPECT_EQ(cpu.eField->getByte(2), 0x5A);

    std::vector<RecordingIO::Write> wantWrites;
    for (int i = 0; i < 10; ++i)
        wantWrites.push_back({i / 8, i % 8, cpu.aField->getBit(i / 8, i % 8)});
    EXPECT_EQ(dev.writes, wantWrites);
    EXPECT_EQ(dev.writes[0].value, 1);
    // Write 9 is A1.1, which the 0x02 in the second output byte sets.
    EXPECT_EQ(dev.writes[9].value, 1);

    // Unchanged outputs are sent again in every scan.
    cpu.cycle();
    EXPECT_EQ(dev.writes.size(), 20u);
}

TEST_F(CPUTest, PlainOrMissingDeviceLeavesTheImageAlone) {
    TestCPU cpu(clock);
    cpu.eField->setByte(0, 0xA5);
    cpu.cycle(); // no device attached
    // The base class serves as a device without any points, so the scan has nothing to exchange.
    IO plain;
    cpu.io = &plain;
    cpu.cycle();
    EXPECT_EQ(cpu.eField->getByte(0), 0xA5);
}

TEST_F(CPUTest, DeviceWithTooManyBitsFailsTheScan) {
    TestCPU cpu(clock);
    // The image has 8 bytes, or 64 bits, so a device with 65 points asks for byte 8, bit 0, which
    // does not exist.
    RecordingIO inputs(65, 0);
    cpu.io = &inputs;
    EXPECT_EQ(errorOf([&] { cpu.cycle(); }), translate("Out of field read"));
    RecordingIO outputs(0, 65);
    cpu.io = &outputs;
    EXPECT_EQ(errorOf([&] { cpu.cycle(); }), translate("Out of field read"));
    // The limit is met bit by bit and not checked beforehand: all 64 valid outputs are sent before
    // the scan fails.
    EXPECT_EQ(outputs.writes.size(), 64u);
}

TEST_F(CPUTest, AFailedScanSkipsTheRest) {
    TestCPU cpu(clock);
    RecordingIO dev(0, 8);
    cpu.io = &dev;
    std::string log;
    // The second operation raises, so neither the third nor the second block may run. What the
    // first wrote to the output image stays, although it is never sent to the device.
    cpu.setProgram(program(blk(OrganizationBlock, nullptr,
                               net(op([](CPU& c) { c.aField->setByte(0, 1); }),
                                   op([](CPU&) { raise("Unknown AC"); }), trace(log, "x"))),
                           blk(OrganizationBlock, nullptr, net(trace(log, "y")))));
    // Sets SM0.1, which lets the check below tell whether the failed scan reached its update of
    // the special bits.
    cpu.reset();
    EXPECT_EQ(errorOf([&] { cpu.cycle(); }), "Unknown AC");
    EXPECT_EQ(log, "");
    EXPECT_EQ(cpu.aField->getByte(0), 1);
    EXPECT_EQ(cpu.smField->getBit(0, 1), 1); // the special bits were not updated
    EXPECT_TRUE(dev.writes.empty());
}

TEST_F(CPUTest, ScanRunsOrganizationBlocksOnly) {
    TestCPU cpu(clock);
    std::string log;
    cpu.setProgram(program(blk(SubroutineBlock, "SBR0", net(trace(log, "s"))),
                           blk(OrganizationBlock, nullptr, net(trace(log, "1"))),
                           blk(InterruptBlock, nullptr, net(trace(log, "i"))),
                           blk(OrganizationBlock, nullptr, net(trace(log, "2")))));
    cpu.cycle();
    cpu.cycle();
    // Two scans each run both organization blocks in program order. The subroutine and the
    // interrupt block are not entered on their own.
    EXPECT_EQ(log, "1212");

    log.clear();
    cpu.setProgram(program(blk(SubroutineBlock, "SBR0", net(trace(log, "s")))));
    cpu.cycle();
    EXPECT_EQ(log, "");
}

TEST_F(CPUTest, TimersAdvancedByTheScan) {
    clock.manualClock = 0;
    TestCPU cpu(clock);
    for (int t : {0, 1, 5})
        cpu.timers[t].running = 1;
    cpu.setProgram(program(blk(OrganizationBlock, nullptr, net(push(1)))));
    // The timers took 0 as their last tick at construction, so 50 ms have passed: 50 steps at
    // resolution 1 and 5 steps at 10.
    clock.manualClock = 50;
    cpu.cycle();
    EXPECT_EQ(cpu.timers[0].value, 50); // fast: per instruction node
    EXPECT_EQ(cpu.timers[1].value, 5);  // medium: once per scan
    EXPECT_EQ(cpu.timers[5].value, 0);  // slow: only by the timer operations
}

TEST_F(CPUTest, InstallingReplacesTheProgramAndDestroysItOnce) {
    TestCPU cpu(clock);
    int destroyed = 0;
    // Each probe adds to `destroyed` when it is destroyed, so a leaked operation leaves the count
    // short and one destroyed twice makes it too high.
    auto counted = [&] { return std::make_unique<ProbeOp>(nullptr, 0, &destroyed); };
    cpu.setProgram(
        program(blk(OrganizationBlock, nullptr, net(counted(), counted()), net(counted())),
                blk(SubroutineBlock, "SBR0", net(counted()))));
    int scratch = 0;
    cpu.scrBit = reinterpret_cast<Parameter*>(&scratch);
    cpu.setProgram(program(blk(OrganizationBlock, nullptr, net(counted()))));
    // Three operations in the two networks of the first block and one in the subroutine.
    EXPECT_EQ(destroyed, 4);
    // Like reset, installing a program clears the pointer, so it cannot outlive the program it was
    // set under.
    EXPECT_EQ(cpu.scrBit, nullptr);
    cpu.setProgram(nullptr);
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(cpu.program, nullptr);
}

TEST_F(CPUTest, DestroyingTheCPUDestroysItsProgram) {
    int destroyed = 0;
    {
        // The inner scope runs the CPU's destructor before the count is read, while `destroyed` is
        // still alive outside it.
        TestCPU cpu(clock);
        cpu.setProgram(program(blk(OrganizationBlock, nullptr,
                                   net(std::make_unique<ProbeOp>(nullptr, 0, &destroyed)))));
    }
    EXPECT_EQ(destroyed, 1);
}

} // namespace
} // namespace zok
