#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"
#include "sim/Simulation.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(ZOK_FIXTURES) / "scripts";

class SimulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        start.manualClock = 0;
        char pattern[] = "/tmp/zok-sim-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string program(const std::string& networks) {
        const fs::path p = dir_ / ("p" + std::to_string(++count_) + ".awl");
        std::ofstream(p) << "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
                         << networks << "END_ORGANIZATION_BLOCK\n";
        return p.string();
    }

    Clock start; // manual, at 0
    fs::path dir_;
    int count_ = 0;
};

TEST_F(SimulationTest, TheCPUTalksToTheMasterAndTheMasterToThePlant) {
    Simulation sim(start);
    EXPECT_EQ(sim.cpu().io, &sim.master());
    EXPECT_EQ(&sim.master(), sim.target().master.get());
    EXPECT_EQ(sim.master().nextDevice, &sim.target());
    EXPECT_EQ(sim.cpu().program, nullptr);
}

TEST_F(SimulationTest, LoadParsesThenResets) {
    Simulation sim(start);
    sim.cpu().aField->setByte(1, 0xFF);
    sim.cpu().smField->setBitSystem(0, 1, 0);
    sim.load((fixtures / "lamp.awl").string());
    ASSERT_NE(sim.cpu().program, nullptr);
    EXPECT_EQ(sim.cpu().aField->getByte(1), 0);    // reset clears the outputs
    EXPECT_EQ(sim.cpu().smField->getBit(0, 1), 1); // and marks the first scan
}

TEST_F(SimulationTest, AFailedLoadKeepsTheProgram) {
    Simulation sim(start);
    sim.load((fixtures / "lamp.awl").string());
    const Block* before = sim.cpu().program.get();
    EXPECT_THROW(sim.load((fixtures / "bad.awl").string()), CPUException);
    EXPECT_THROW(sim.load((dir_ / "nothere.awl").string()), CPUException);
    EXPECT_EQ(sim.cpu().program.get(), before);
    sim.singleStep();
    EXPECT_EQ(sim.target().localOutputs[3], 1);
}

TEST_F(SimulationTest, SingleStepIsOneScanThenOnePlantUpdate) {
    Simulation sim(start);
    sim.load((fixtures / "panel.awl").string());
    sim.target().toggleSwitch(0);
    sim.singleStep();
    EXPECT_EQ(sim.cpu().eField->getBit(0, 0), 1);   // the scan read the switch
    EXPECT_EQ(sim.target().localOutputs[0], 1);     // and wrote the LED
    EXPECT_EQ(sim.master().ready, 1);               // the update ran the bus cycle after it
    EXPECT_EQ(sim.target().analogIn5->value1, 699); // and the sensors
}

TEST_F(SimulationTest, TickIsThreePasses) {
    Simulation sim(start);
    sim.load(program("NETWORK 1\nLD SM0.0\nINCW VW0\n"));
    sim.tick();
    EXPECT_EQ(sim.cpu().vField->getWord(0), 3);
}

TEST_F(SimulationTest, AnErrorEndsTheTickAtOnce) {
    // The bus runs from the first scan; the second scan fails.
    const std::string failing = program(
        "NETWORK 1\nLD SM0.0\n= A2.7\nINCW VW0\nNETWORK 2\nLDW>= VW0 2\nCALL SBR_MISSING\n");
    Simulation reference(start);
    reference.load(failing);
    reference.singleStep();
    EXPECT_THROW(reference.cpu().cycle(), CPUException);

    Simulation sim(start);
    sim.load(failing);
    EXPECT_THROW(sim.tick(), CPUException);
    EXPECT_EQ(sim.cpu().vField->getWord(0), 2); // no third scan
    // Every bus cycle moves the phase on: equal phases mean no update after the failed scan.
    EXPECT_EQ(sim.master().phase, reference.master().phase);
    EXPECT_EQ(sim.master().ready, reference.master().ready);
}

TEST_F(SimulationTest, ResetTouchesOnlyTheCPU) {
    Simulation sim(start);
    sim.load((fixtures / "lamp.awl").string());
    sim.singleStep();
    sim.target().toggleWorkpiece(2);
    sim.reset();
    EXPECT_EQ(sim.cpu().aField->getByte(0), 0);
    EXPECT_EQ(sim.target().localOutputs[3], 1); // the plant keeps what it was given
    EXPECT_EQ(sim.target().workpiece, 0b100);
}

// What the bus did in each pass: its dropouts are draws from the simulation's random source.
int busState(Simulation& sim) {
    return sim.master().phase * 2 + sim.master().ready;
}

TEST_F(SimulationTest, SimulationsInOneProcessKeepTheirOwnClockRandomnessAndEngine) {
    // The bus runs from the first scan; T37 counts 100 ms units while SM0.0 holds.
    const std::string busAndTimer = program("NETWORK 1\nLD SM0.0\n= A2.7\nTON T37 30000\n");
    constexpr int passes = 200;
    std::vector<int> alone;
    {
        Simulation reference(start);
        reference.load(busAndTimer);
        for (int i = 0; i < passes; ++i) {
            reference.singleStep();
            alone.push_back(busState(reference));
        }
    }

    Simulation a(start);
    Simulation b(start);
    a.load(busAndTimer);
    b.load(busAndTimer);
    a.cpu().engine = Engine::Objects;
    b.random().seed(7);
    b.random().seed(1); // the same seed again: b's draws start over, a's are untouched
    std::vector<int> seenA, seenB;
    for (int i = 0; i < passes; ++i) {
        // Interleaved, and a draws twice as often: a shared source would shift both traces.
        a.clock().manualClock += 10;
        a.singleStep();
        seenA.push_back(busState(a));
        a.master().getAnalogIn(1);
        b.singleStep();
        seenB.push_back(busState(b));
    }
    EXPECT_EQ(seenB, alone) << "b's bus as if it ran alone";
    EXPECT_NE(seenA, alone) << "a's extra draws moved its own dropouts only";

    EXPECT_EQ(a.clock().currentTicks(), 2000u);
    EXPECT_EQ(b.clock().currentTicks(), 0u) << "a's clock moved, b's stood still";
    EXPECT_EQ(a.cpu().timers[37].value, 19) << "T37 started at the first scan, at 10 ms";
    EXPECT_EQ(b.cpu().timers[37].value, 0);
    EXPECT_EQ(a.target().lastTime, 2000u);
    EXPECT_EQ(b.target().lastTime, 0u);

    a.clock().manualClock = -1;
    a.clock().slowdown = 1000;
    EXPECT_EQ(b.clock().manualClock, 0);
    EXPECT_EQ(b.clock().slowdown, 1u);

    EXPECT_EQ(a.cpu().engine, Engine::Objects);
    EXPECT_EQ(b.cpu().engine, Engine::Compiled);
    EXPECT_EQ(Simulation().cpu().engine, Engine::Compiled) << "a new simulation's own choice";
    EXPECT_EQ(Simulation().clock().manualClock, -1) << "and its own clock, in real time";
}

} // namespace
} // namespace zok
