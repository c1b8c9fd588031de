// The ladder with the power flow of the last complete scan, and F beside forced operands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CPU.h"
#include "operands/OperandParser.h"
#include "support/Awl.h"
#include "support/RecordingDraw.h"
#include "views/KOPNet.h"

namespace zok {
namespace {

// Remembers the pen of every line.
struct PenDraw : test::RecordingDraw {
    void setPen(const Pen& p) override {
        pen = p;
        ++penChanges;
    }
    void line(int x1, int y1, int x2, int y2) override {
        RecordingDraw::line(x1, y1, x2, y2);
        pens.push_back(pen);
    }
    // The pen of the line drawn exactly so; fails the test if there is none.
    Pen penOf(int x1, int y1, int x2, int y2) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == Line{x1, y1, x2, y2}) return pens[i];
        ADD_FAILURE() << "no line " << x1 << "," << y1 << " " << x2 << "," << y2;
        return {};
    }
    Pen pen;
    int penChanges = 0;
    std::vector<Pen> pens;
};

// One network of one block, installed in the CPU and watched, laid out as the view does.
struct Watched {
    // `list`: the network's lines, separated by semicolons.
    explicit Watched(std::string list) {
        for (char& c : list)
            if (c == ';') c = '\n';
        test::loadAwl(cpu, "NETWORK 1\n" + list + "\n");
        cpu.reset();
        cpu.powerFlow.watch();
        net.build(cpu.program.get());
        net.powerFlow = &cpu.powerFlow;
    }
    void inputs(int e00, int e01) {
        cpu.eField->setBit(0, 0, e00);
        cpu.eField->setBit(0, 1, e01);
    }
    CPU cpu;
    KOPNet net;
};

// With cw 8, lh 15 the first row's wire lies at y 120; column k starts at 1 + 160 k.
constexpr int wire = 120;
const Pen green = powerPen;

TEST(PowerFlowDrawTest, SeriesRungPoweredUpToTheOpenContact) {
    Watched w("LD E0.0; U E0.1; = A0.0");
    w.inputs(1, 0);
    w.cpu.cycle();
    PenDraw d;
    w.net.draw(d);
    EXPECT_EQ(d.penOf(1, 60, 1, 165), plainPen);        // the rail stays black
    EXPECT_EQ(d.penOf(1, wire, 17, wire), green);       // fed by the rail
    EXPECT_EQ(d.penOf(121, wire, 161, wire), green);    // E0.0 closed: its right side
    EXPECT_EQ(d.penOf(161, wire, 177, wire), green);    // E0.1's left side
    EXPECT_EQ(d.penOf(281, wire, 321, wire), plainPen); // E0.1 open
    EXPECT_EQ(d.penOf(321, wire, 337, wire), plainPen); // the coil's input was 0
    EXPECT_EQ(d.pen, plainPen);                         // and the pen is left plain

    w.inputs(1, 1);
    w.cpu.cycle();
    PenDraw lit;
    w.net.draw(lit);
    EXPECT_EQ(lit.penOf(281, wire, 321, wire), green);
    EXPECT_EQ(lit.penOf(321, wire, 337, wire), green);
    EXPECT_EQ(green.red, 0);
    EXPECT_EQ(green.green, 160);
    EXPECT_EQ(green.width, 2);
}

TEST(PowerFlowDrawTest, ParallelBranchJoinsOnTheRight) {
    // E0.0 at (0,0), E0.1 at (1,0), joined at the right edge of column 0 (x 161).
    Watched w("LD E0.0; O E0.1; = A0.0");
    w.inputs(0, 1);
    w.cpu.cycle();
    PenDraw d;
    w.net.draw(d);
    EXPECT_EQ(d.penOf(121, wire, 161, wire), plainPen);          // E0.0 open
    EXPECT_EQ(d.penOf(121, wire + 105, 161, wire + 105), green); // E0.1 closed
    EXPECT_EQ(d.penOf(161, wire, 161, wire + 45), green);        // the join carries it up
    EXPECT_EQ(d.penOf(161, wire, 177, wire), green);             // to the coil
    EXPECT_EQ(d.penOf(1, wire, 1, wire + 45), plainPen);         // the rail's joins stay black
}

TEST(PowerFlowDrawTest, OffOrNotYetScannedIsThePlainPicture) {
    Watched w("LD E0.0; U E0.1; O E0.2; = A0.0");
    w.inputs(1, 1);
    PenDraw before;
    w.net.draw(before); // watched, but no scan has completed
    EXPECT_EQ(before.penChanges, 0);

    w.cpu.cycle();
    PenDraw on;
    w.net.draw(on);
    w.net.powerFlow = nullptr;
    PenDraw off;
    w.net.draw(off);
    EXPECT_EQ(off.penChanges, 0);
    EXPECT_EQ(off.lines, before.lines);
    EXPECT_EQ(on.lines, off.lines); // the same lines, only other pens
    EXPECT_EQ(on.texts, off.texts);
}

TEST(PowerFlowDrawTest, CounterLeadsCarryTheirOwnInputs) {
    // Up counter: E0.0 counts (top lead), E0.1 resets (second lead); the counter at column 3.
    Watched w("LD E0.0; LD E0.1; ZV Z1 5");
    w.inputs(0, 1);
    w.cpu.cycle();
    PenDraw d;
    w.net.draw(d);
    const int x = 1 + 3 * 160;
    EXPECT_EQ(d.penOf(x, wire, x + 80, wire), plainPen);
    EXPECT_EQ(d.penOf(x, wire + 105, x + 80, wire + 105), green);
}

TEST(PowerFlowDrawTest, ForcedOperandsCarryAnF) {
    Watched w("LD E0.0; = A0.0");
    w.net.powerFlow = nullptr;
    w.cpu.forces.force(parseOperand(w.cpu, "A0.0"), ForceWidth::Bit, 1);
    w.net.forces = &w.cpu.forces;
    PenDraw d;
    w.net.draw(d);
    // The coil's value "1" at column 13 of its cell, the F one blank after it.
    const int valueX = 1 + 160 + 13 * 8, valueY = 60 + 2 * 15;
    EXPECT_EQ(d.textAt(valueX, valueY), "1");
    EXPECT_EQ(d.textAt(valueX + 2 * 8, valueY), "F");
    int marks = 0;
    for (const auto& t : d.texts)
        marks += t.s == "F";
    EXPECT_EQ(marks, 1); // E0.0 is not forced
}

} // namespace
} // namespace zok
