/*
 * Runs small programs on a CPU and checks how blocks are carried out: the stack at each network
 * start, jumps, segments, returns, calls, fast timers and the node limit. Nodes append to log as
 * they execute, so one expected string gives both which nodes ran and in what order. Two tests
 * also drive push, pop and top directly, without a program.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CPU.h"
#include "core/TestProgram.h"

namespace zok {
namespace {

using namespace test;

// run clears neither cpu nor log, so a test that runs a second program has to empty log itself if
// the first one wrote to it.
class ExecuteBlock : public ClockTest {
protected:
    // Runs one organization block built from the networks.
    template <class... Nets> std::string run(Nets... nets) {
        cpu.setProgram(program(blk(OrganizationBlock, nullptr, std::move(nets)...)));
        return errorOf([&] { cpu.cycle(); });
    }
    // Writes mark, stackPointer and top() without separators: a21 is mark a, pointer 2, top 1. The
    // operation captures this, so it must not outlive the fixture.
    OpPtr record(const char* mark) {
        return op([this, mark](CPU& c) {
            log += mark;
            log += std::to_string(c.stackPointer);
            log += std::to_string(c.top());
            log += ' ';
        });
    }

    TestCPU cpu{clock};
    std::string log;
};

TEST_F(ExecuteBlock, EveryNetworkStartsWithAnEmptyStack) {
    EXPECT_EQ(run(net(push(1), push(1), record("a")), net(record("b")), net(), net(nullptr),
                  net(nullptr, record("c"))),
              "");
    EXPECT_EQ(log, "a21 b00 c00 ");
}

TEST_F(ExecuteBlock, StackDepthLimit) {
    std::string error = run(net(op([&](CPU& c) {
        // Entry 0 exists before the first push, so 151 pushes take the pointer from 0 to 151 and
        // the 152nd fails.
        for (int i = 0; i < 151; ++i)
            c.push(1);
        log = std::to_string(c.stackPointer);
        c.push(1);
    })));
    EXPECT_EQ(error, "Es ist ein Stacküberlauf aufgetreten");
    EXPECT_EQ(log, "151");
    EXPECT_EQ(cpu.stackPointer, 151); // unchanged by the failed push
}

TEST_F(ExecuteBlock, BelowTheBottomReadsZeroAndStaysInside) {
    cpu.stack[0] = 1;
    cpu.stackPointer = 0;
    cpu.scrState = CPU::noSegment;
    EXPECT_EQ(cpu.pop(), 1); // the bottom entry
    EXPECT_EQ(cpu.stackPointer, -1);
    EXPECT_EQ(cpu.pop(), 0);
    EXPECT_EQ(cpu.top(), 0);
    EXPECT_EQ(cpu.pop(), 0);
    EXPECT_EQ(cpu.stackPointer, -1);
    cpu.push(0);
    EXPECT_EQ(cpu.stackPointer, 0);
    EXPECT_EQ(cpu.stack[0], 0);
    cpu.push(1);
    EXPECT_EQ(cpu.stackPointer, 1);
    EXPECT_EQ(cpu.top(), 1);
}

TEST_F(ExecuteBlock, SegmentStateMasksTheStack) {
    cpu.scrState = 0;
    cpu.stackPointer = 0;
    // With state 0 the push still moves the pointer to 1 but stores 0. Under state 1 below, 5 is
    // stored as 1.
    cpu.push(1);
    EXPECT_EQ(cpu.stack[1], 0);
    EXPECT_EQ(cpu.top(), 0);
    cpu.stack[1] = 1; // even a stored 1 reads as 0
    EXPECT_EQ(cpu.top(), 0);
    EXPECT_EQ(cpu.pop(), 0);
    cpu.scrState = 1;
    cpu.push(5);
    EXPECT_EQ(cpu.stack[1], 1);

    // Inside an open segment every network starts with the segment's state.
    EXPECT_EQ(run(net(op([](CPU& c) { c.scrState = 0; }), push(1), record("a")), net(record("b")),
                  net(op([](CPU& c) { c.scrState = 1; })), net(record("c"))),
              "");
    EXPECT_EQ(log, "a10 b10 c11 ");
    EXPECT_EQ(cpu.scrState, 1); // left open; the next block starts outside any segment
}

TEST_F(ExecuteBlock, JumpBackwardRepeatsFromTheLabel) {
    int rounds = 0;
    EXPECT_EQ(run(net(trace(log, "a")), net(lbl(1)),
                  net(trace(log, "b"), op([&](CPU& c) { c.push(++rounds < 3); }), jmp(1)),
                  net(trace(log, "c"))),
              "");
    EXPECT_EQ(log, "abbbc");
}

TEST_F(ExecuteBlock, JumpForwardSkipsAllButStandAloneOperations) {
    EXPECT_EQ(run(net(push(1), jmp(7), trace(log, "x"), lbl(3)), net(trace(log, "y")), net(lbl(7)),
                  net(trace(log, "z"))),
              "");
    EXPECT_EQ(log, "z");
    EXPECT_EQ(cpu.jumpLabel, CPU::noJump);
}

TEST_F(ExecuteBlock, JumpGoesToTheFirstLabelOfItsNumber) {
    // At the first jmp log is a, size 1, so it jumps; at aa it doesn't. Going to the nearer lbl(2)
    // ahead would give ab.
    EXPECT_EQ(run(net(lbl(2)), net(trace(log, "a")),
                  net(op([&](CPU& c) { c.push(log.size() < 2); }), jmp(2)), net(lbl(2)),
                  net(trace(log, "b"))),
              "");
    EXPECT_EQ(log, "aab");
}

TEST_F(ExecuteBlock, MissingLabelFailsAtTheEndOfTheBlock) {
    std::string error = run(net(push(1), jmp(9), trace(log, "x")), net(trace(log, "y")));
    EXPECT_EQ(error, "Es ist der angegebene Label nicht gefunden worden");
    EXPECT_EQ(cpu.jumpLabel, 9);
    EXPECT_EQ(log, "");

    // Labels of other blocks are never found.
    log.clear();
    cpu.setProgram(program(blk(OrganizationBlock, nullptr, net(push(1), jmp(3))),
                           blk(OrganizationBlock, nullptr, net(lbl(3), trace(log, "x")))));
    EXPECT_EQ(errorOf([&] { cpu.cycle(); }), translate("Label not found"));
}

TEST_F(ExecuteBlock, SegmentEndsPassedDuringASearchCloseTheSegment) {
    // scre takes effect even while label 4 is searched. Were it skipped like other nodes, the last
    // network would start in an open segment and log a11.
    EXPECT_EQ(run(net(op([](CPU& c) { c.scrState = 1; }), push(1), jmp(4)), net(scre()),
                  net(lbl(4)), net(record("a"))),
              "");
    EXPECT_EQ(cpu.scrState, CPU::noSegment);
    EXPECT_EQ(log, "a00 ");
}

TEST_F(ExecuteBlock, ReturnEndsTheBlockAndLaterBlocksOfTheScan) {
    // The returned mode outlasts the first block. The second block still runs its first node,
    // which logs b, but stops before x.
    cpu.setProgram(program(blk(OrganizationBlock, nullptr,
                               net(trace(log, "a"), ret(), trace(log, "x")), net(trace(log, "y"))),
                           blk(OrganizationBlock, nullptr, net(trace(log, "b"), trace(log, "x")))));
    cpu.cycle();
    EXPECT_EQ(log, "ab");
    cpu.cycle(); // blockMode starts at blockRunning again
    EXPECT_EQ(log, "abab");
}

TEST_F(ExecuteBlock, SubroutineMode) {
    // The call is made although 0 is on top. SBR0 starts with pointer 1 and top 1 (mark s1, then
    // 11), and the caller's three zeros are gone afterwards (after11). ret ends SBR0 alone, so the
    // caller goes on.
    cpu.setProgram(program(
        blk(OrganizationBlock, nullptr,
            net(push(0), push(0), push(0), call("SBR0"), record("after"))),
        blk(SubroutineBlock, "SBR0", net(record("s1"), ret(), record("x")), net(record("x"))),
        blk(SubroutineBlock, "SBR1", net(record("t"), push(0)))));
    cpu.cycle();
    EXPECT_EQ(log, "s111 after11 ");
    EXPECT_EQ(cpu.blockMode, CPU::blockRunning);

    // The caller goes on with the stack the subroutine's last network left.
    log.clear();
    // The second network of SBR1 starts with a 1 and pushes 0, giving u20; the caller finds just
    // that (after20), and its next network starts empty.
    cpu.setProgram(program(
        blk(OrganizationBlock, nullptr, net(call("SBR1"), record("after")), net(record("n"))),
        blk(SubroutineBlock, "SBR1", net(record("t")), net(push(0), record("u")))));
    cpu.cycle();
    EXPECT_EQ(log, "t11 u20 after20 n00 ");
}

TEST_F(ExecuteBlock, FastTimersAdvanceBeforeEveryNode) {
    clock.manualClock = 0;
    TestCPU local(clock);
    // Timer 32 counts one per clock unit from lastTick 0, so its value equals the clock: 7, then
    // 9. Advancing once per scan would show 3 twice.
    local.timers[32].running = 1;
    local.timers[32].lastTick = 0;
    std::string seen;
    auto prog =
        program(blk(OrganizationBlock, nullptr,
                    net(op([](CPU& c) { c.clock().manualClock = 7; }),
                        op([&](CPU& c) { seen += std::to_string(c.timers[32].value) + " "; }),
                        op([](CPU& c) { c.clock().manualClock = 9; }), nullptr,
                        op([&](CPU& c) { seen += std::to_string(c.timers[32].value); }))));
    local.setProgram(std::move(prog));
    clock.manualClock = 3;
    local.cycle();
    EXPECT_EQ(seen, "7 9");
}

TEST_F(ExecuteBlock, ScanLimitCountsEveryNodePassed) {
    // push, jmp, then (after the restart) push and jmp skipped, x skipped, null, label.
    auto block = blk(OrganizationBlock, nullptr, net(push(1), jmp(5), trace(log, "x")),
                     net(nullptr, lbl(5)));
    cpu.nodesThisScan = 0;
    cpu.executeBlock(*block);
    EXPECT_EQ(cpu.nodesThisScan, 7);

    // executeBlock is called directly because a cycle would restart the count. From the limit
    // minus 7 the 7 nodes end exactly on the limit, which is allowed; from minus 6 they would pass
    // it by one.
    cpu.nodesThisScan = CPU::maxNodesPerScan - 7;
    EXPECT_EQ(errorOf([&] { cpu.executeBlock(*block); }), "");
    EXPECT_EQ(cpu.nodesThisScan, CPU::maxNodesPerScan);

    cpu.nodesThisScan = CPU::maxNodesPerScan - 6;
    EXPECT_EQ(errorOf([&] { cpu.executeBlock(*block); }), translate("Scan limit exceeded"));

    // Every scan starts counting afresh.
    cpu.nodesThisScan = CPU::maxNodesPerScan;
    EXPECT_EQ(run(net(trace(log, "y"))), "");
    EXPECT_EQ(log, "y");
}

TEST_F(ExecuteBlock, EndlessJumpLoopEndsTheScan) {
    // Label 0 is a valid target, so noJump has to be another number.
    EXPECT_EQ(run(net(lbl(0), push(1), jmp(0)), net(trace(log, "never"))),
              "Der Zyklus wurde abgebrochen: das Programm hat mehr als 10000000 Anweisungen in "
              "einem Zyklus durchlaufen (Endlosschleife?)");
    EXPECT_EQ(log, "");
    // The CPU stays usable.
    EXPECT_EQ(run(net(trace(log, "ok"))), "");
    EXPECT_EQ(log, "ok");
}

} // namespace
} // namespace zok
