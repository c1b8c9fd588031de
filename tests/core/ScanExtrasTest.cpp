// What the scan does for the views beyond running the program: power flow, forced operands,
// and the place of a run-time error.
#include <gtest/gtest.h>

#include <vector>

#include "core/IO.h"
#include "core/Portable.h"
#include "core/TestProgram.h"
#include "instructions/OperationFactory.h"
#include "operands/OperandParser.h"
#include "support/AllocationCounter.h"

namespace zok {
namespace {

using namespace test;

// Follows the next links from zero-based indices without checking for the end, so the position
// must exist. The reference is good only while cpu keeps this program.
InstrNode& nodeAt(CPU& cpu, int block, int network, int node) {
    Block* b = cpu.program.get();
    for (int i = 0; i < block; ++i)
        b = b->next.get();
    Network* n = b->networks.get();
    for (int i = 0; i < network; ++i)
        n = n->next.get();
    InstrNode* x = n->instructions.get();
    for (int i = 0; i < node; ++i)
        x = x->next.get();
    return *x;
}

TEST(PowerFlowTest, RecordsOnlyWhileWatchedAndShowsAFailedScanAsFarAsItRan) {
    TestCPU cpu;
    // The nodes capture fail and result by reference, so the test can change a later scan without
    // replacing the program and with it the nodes being watched.
    bool fail = false;
    int result = 1;
    cpu.setProgram(program(blk(
        OrganizationBlock, "MAIN",
        net(push(1), op([&](CPU& c) { c.replaceTop([&](int) { return result; }); }), op([&](CPU&) {
                if (fail) raise("StackOverflow");
            })))));
    cpu.reset();
    InstrNode& first = nodeAt(cpu, 0, 0, 0);
    InstrNode& second = nodeAt(cpu, 0, 0, 1);

    cpu.cycle();
    EXPECT_FALSE(cpu.powerFlow.complete()); // nobody watched
    EXPECT_EQ(cpu.powerFlow.state(first), 0);

    cpu.powerFlow.watch();
    // Watching alone records nothing; a scan has to run first.
    EXPECT_FALSE(cpu.powerFlow.complete());
    cpu.cycle();
    ASSERT_TRUE(cpu.powerFlow.complete());
    EXPECT_EQ(cpu.powerFlow.state(first) & (PowerFlow::Ran | PowerFlow::Out),
              PowerFlow::Ran | PowerFlow::Out);
    EXPECT_EQ(cpu.powerFlow.state(second) & (PowerFlow::In | PowerFlow::Out),
              PowerFlow::In | PowerFlow::Out);

    // A scan that fails is shown as far as it ran: the values it changed, the failing node's
    // input, and which node that was.
    InstrNode& third = nodeAt(cpu, 0, 0, 2);
    // The second node now turns the pushed 1 into 0, so it keeps In but loses Out. The third
    // starts on that 0 and raises, which leaves it with Ran alone.
    result = 0;
    fail = true;
    EXPECT_NE(errorOf([&] { cpu.cycle(); }), "");
    EXPECT_FALSE(cpu.powerFlow.state(second) & PowerFlow::Out);
    EXPECT_TRUE(cpu.powerFlow.state(second) & PowerFlow::In);
    EXPECT_EQ(cpu.powerFlow.state(third), PowerFlow::Ran) << "ran on a 0, gave no result";
    EXPECT_EQ(cpu.powerFlow.failedNode(), third.index);
    fail = false;
    result = 1;
    cpu.cycle();
    EXPECT_TRUE(cpu.powerFlow.state(second) & PowerFlow::Out);
    EXPECT_EQ(cpu.powerFlow.failedNode(), -1) << "a complete scan stopped nowhere";
    EXPECT_EQ(cpu.powerFlow.state(third) & PowerFlow::Out, PowerFlow::Out);

    // An error in the first scan under watch still shows what ran before it.
    cpu.powerFlow.unwatch();
    // The only watcher leaves and a new one comes, so the records start empty. The failing scan
    // still counts as complete, and as result is 1 again the third node shows In.
    cpu.powerFlow.watch();
    fail = true;
    EXPECT_NE(errorOf([&] { cpu.cycle(); }), "");
    ASSERT_TRUE(cpu.powerFlow.complete());
    EXPECT_TRUE(cpu.powerFlow.state(first) & PowerFlow::Out);
    EXPECT_TRUE(cpu.powerFlow.state(third) & PowerFlow::In);
    fail = false;

    // Watchers are counted; a new first watcher starts from nothing.
    cpu.powerFlow.watch();
    // Two watchers are registered here, so the first unwatch leaves recording active and the
    // second ends it.
    cpu.powerFlow.unwatch();
    EXPECT_TRUE(cpu.powerFlow.active());
    cpu.powerFlow.unwatch();
    EXPECT_FALSE(cpu.powerFlow.active());
    {
        // Watches for as long as the scope lasts: recording is active no more once view is
        // destroyed. The states of the earlier scans are gone when it starts.
        PowerFlowWatch view(cpu.powerFlow);
        EXPECT_FALSE(cpu.powerFlow.complete());
        EXPECT_EQ(cpu.powerFlow.state(first), 0);
    }
    EXPECT_FALSE(cpu.powerFlow.active());
}

TEST(PowerFlowTest, SkippedNodesAndClosedSegmentsAreNotPowered) {
    TestCPU cpu;
    cpu.setProgram(
        program(blk(OrganizationBlock, "MAIN", net(push(1), jmp(3)), net(push(1)), net(lbl(3)),
                    net(op([](CPU& c) { c.scrState = 0; }), push(1), scre()))));
    // In the last network the first node sets the segment state to 0. The push(1) after it is
    // reached but gets no Ran, unlike the push(1) before the jump.
    cpu.reset();
    cpu.powerFlow.watch();
    cpu.cycle();
    EXPECT_NE(cpu.powerFlow.state(nodeAt(cpu, 0, 0, 0)), 0);
    EXPECT_EQ(cpu.powerFlow.state(nodeAt(cpu, 0, 1, 0)), 0); // jumped over
    // Inside a segment whose bit is 0 nothing runs powered.
    EXPECT_FALSE(cpu.powerFlow.state(nodeAt(cpu, 0, 3, 1)) & PowerFlow::Ran);
}

// Reads E0.0 from a device that always says 0 and takes A0.0.
class OneBitIO : public IO {
public:
    int getInput(int, int) override { return 0; }
    int inputCount() override { return 8; }
    void setOutput(int byte, int bit, int value) override {
        if (byte == 0 && bit == 0) output = value;
    }
    int outputCount() override { return 8; }
    // Stays -1 until A0.0 is first written, which keeps "no output yet" apart from an output of 0.
    int output = -1;
};

// Takes the operand as text. value is a plain int, so a Real has to be passed as the bits of the
// float.
void force(CPU& cpu, const char* operand, ForceWidth width, int value) {
    cpu.forces.force(parseOperand(cpu, operand), width, value);
}

TEST(ForcesTest, EachAreaAtItsMomentOfTheScan) {
    TestCPU cpu;
    OneBitIO io;
    cpu.io = &io;
    // -1 can't come from a bit or byte read, so it would show that the node never ran.
    int sawInput = -1, sawOutput = -1, sawFlag = -1;
    cpu.setProgram(program(blk(OrganizationBlock, "MAIN", net(op([&](CPU& c) {
                                   sawInput = c.eField->getBit(0, 0);
                                   sawOutput = c.aField->getBit(0, 0);
                                   sawFlag = c.mField->getByte(0);
                                   c.aField->setBit(0, 0, 0);
                                   c.mField->setByte(0, 7);
                                   c.eField->setBit(0, 0, 0);
                               })))));
    cpu.reset();
    force(cpu, "E0.0", ForceWidth::Bit, 1);
    force(cpu, "A0.0", ForceWidth::Bit, 1);
    force(cpu, "MB0", ForceWidth::Byte, 5);
    // Written at once.
    EXPECT_EQ(cpu.eField->getBit(0, 0), 1);
    EXPECT_EQ(cpu.mField->getByte(0), 5);

    // The 9 is replaced by the forced 5 before the program runs. The program then writes 7, which
    // stays, since flags are forced just once per scan. A0.0 is forced a second time after the
    // program, so its 0 is overwritten by 1 before the device gets it.
    cpu.mField->setByte(0, 9);
    cpu.cycle();
    EXPECT_EQ(sawInput, 1);  // over the device's 0
    EXPECT_EQ(sawOutput, 1); // before the program
    EXPECT_EQ(sawFlag, 5);   // before the program
    EXPECT_EQ(io.output, 1); // again before the output image goes out
    EXPECT_EQ(cpu.aField->getBit(0, 0), 1);
    EXPECT_EQ(cpu.mField->getByte(0), 7); // what the program wrote last stays
    EXPECT_EQ(cpu.eField->getBit(0, 0), 0);

    // Unforced, an operand keeps its value until something changes it.
    ASSERT_TRUE(cpu.forces.unforce("A0.0"));
    // unforce tells whether there was something to remove: true the first time, false now.
    EXPECT_FALSE(cpu.forces.unforce("A0.0"));
    EXPECT_EQ(cpu.aField->getBit(0, 0), 1);
    // With the force gone, the program's own 0 for A0.0 reaches the device.
    cpu.cycle();
    EXPECT_EQ(io.output, 0);
    cpu.forces.unforceAll();
    EXPECT_TRUE(cpu.forces.empty());
    cpu.cycle();
    EXPECT_EQ(sawInput, 0);
}

TEST(ForcesTest, ReplacingAndRefusing) {
    TestCPU cpu;
    force(cpu, "VW10", ForceWidth::Word, 1);
    // Forcing the same operand again replaces its value instead of adding a second entry.
    force(cpu, "VW10", ForceWidth::Word, 0x1234);
    ASSERT_EQ(cpu.forces.entries().size(), 1u);
    EXPECT_EQ(cpu.forces.find("VW10")->value, 0x1234);
    EXPECT_EQ(cpu.vField->getWord(10), 0x1234);
    force(cpu, "VD20", ForceWidth::Real, zok::bitCast<std::int32_t>(2.5f));
    EXPECT_FLOAT_EQ(zok::bitCast<float>(cpu.vField->getLong(20)), 2.5f);

    // Outside its area, or not writable: the operand's own text, and nothing forced.
    EXPECT_EQ(errorOf([&] { force(cpu, "MB32", ForceWidth::Byte, 1); }),
              translate("Out of field write"));
    EXPECT_EQ(errorOf([&] { force(cpu, "AEW0", ForceWidth::Word, 1); }),
              translate("setword not supported"));
    EXPECT_EQ(errorOf([&] { force(cpu, "SM0.0", ForceWidth::Bit, 1); }),
              translate(forcedSystemBytes));
    EXPECT_FALSE(cpu.forces.isForced("MB32"));
    // The two entries are VW10 and VD20; none of the three refused operands left one behind.
    EXPECT_EQ(cpu.forces.entries().size(), 2u);
}

TEST(ForcesTest, WatchedAndForcedScansAllocateNothing) {
    TestCPU cpu;
    cpu.setProgram(program(blk(OrganizationBlock, "MAIN", net(push(1), call("SUB"))),
                           blk(SubroutineBlock, "SUB", net(push(1)))));
    cpu.reset();
    cpu.powerFlow.watch();
    force(cpu, "E0.0", ForceWidth::Bit, 1);
    force(cpu, "A0.0", ForceWidth::Bit, 1);
    force(cpu, "VD0", ForceWidth::Real, 0);
    // This scan stays outside the count, so anything allocated just once by the first scan isn't
    // measured.
    cpu.cycle();
    EXPECT_EQ(test::allocationsDuring([&] {
                  for (int i = 0; i < 100; ++i)
                      cpu.cycle();
              }),
              0u);
}

TEST(ErrorPlaceTest, TheInnermostInstructionNamesThePlace) {
    TestCPU cpu;
    auto failing = [] { return op([](CPU&) { raise("StackOverflow"); }); };
    cpu.setProgram(program(blk(OrganizationBlock, "MAIN", net(push(1)),
                               [] {
                                   auto n = net(push(1), call("SUB"));
                                   n->number = 20;
                                   return n;
                               }()),
                           blk(SubroutineBlock, "SUB", net(push(1)), net(failing()))));
    nodeAt(cpu, 0, 1, 1).line = 7;
    nodeAt(cpu, 1, 1, 0).line = 12;
    cpu.reset();
    // Catches the exception itself because the place is needed, not just the text that errorOf
    // gives. FAIL covers a scan that raises nothing.
    try {
        cpu.cycle();
        FAIL() << "no error";
    } catch (const CPUException& e) {
        ASSERT_TRUE(e.place());
        EXPECT_EQ(*e.place()->block, "SUB");
        EXPECT_EQ(e.place()->network, 0);
        // Counted through the whole program: MAIN has networks 0 and 1, SUB has 2 and 3. The
        // network number checked above is the one stored in the network, which is 0 here.
        EXPECT_EQ(e.place()->networkIndex, 3);
        EXPECT_EQ(e.place()->line, 12);
        EXPECT_EQ(describePlace(*e.place()), "Netzwerk 0 (SUB), Zeile 12: PROBE");
    }
}

TEST(ErrorPlaceTest, AMissingLabelBelongsToNoInstruction) {
    TestCPU cpu;
    // The search for label 9 runs to the end of SUB before it fails, so no node is at work at that
    // moment. The call in MAIN must not be named in its stead.
    cpu.setProgram(program(blk(OrganizationBlock, "MAIN", net(push(1), call("SUB"))),
                           blk(SubroutineBlock, "SUB", net(push(1), jmp(9)))));
    cpu.reset();
    try {
        cpu.cycle();
        FAIL() << "no error";
    } catch (const CPUException& e) {
        EXPECT_EQ(e.message(), translate("Label not found"));
        EXPECT_FALSE(e.place());
    }
}

TEST(ErrorPlaceTest, InstructionTextAsTheLadderNamesIt) {
    TestCPU cpu;
    Block block;
    block.name = "OB";
    Network network;
    network.number = 4;
    InstrNode node;
    node.line = 9;
    node.operation = createOperation(cpu, "MOVW", "VW0", "AC1", nullptr);
    // The first argument is the start of the program and the second the block at fault; here one
    // block serves as both. The null third operand adds nothing to the text.
    const ErrorPlace p = placeOf(&block, block, network, node);
    EXPECT_EQ(p.instruction, "MOVW VW0 AC1");
    EXPECT_EQ(describePlace(p), "Netzwerk 4 (OB), Zeile 9: MOVW VW0 AC1");
}

} // namespace
} // namespace zok
