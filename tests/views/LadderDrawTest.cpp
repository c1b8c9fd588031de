#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Writer.h"
#include "support/RecordingDraw.h"
#include "views/LadderFixture.h"

namespace zok {
namespace {

using Line = test::RecordingDraw::Line;
using Text = test::RecordingDraw::Text;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// cw = 8, lh = 15 throughout.
struct Surface : test::RecordingDraw {
    std::vector<std::string> headers() const {
        std::vector<std::string> out;
        for (const auto& t : texts)
            if (t.x == 10) out.push_back(t.s);
        return out;
    }
};

// The value text of a pin, as the operation formats it.
std::string value(const Operation& op, int pin, InPlaceInfo merge = {}) {
    StringWriter w;
    op.printLadderValue(w, pin, merge.pin, merge.operand);
    return w.take();
}

TEST(LadderExtentTest, SizesInCharacterCells) {
    // 3x2 and 0x0: (2 + 1) + (0 + 1) rows plus one more, 7 lines each; 3 columns plus one.
    test::Ladder ladder("NETWORK 1\nLD E0.0\nU E0.1\nO E0.2\n= A0.0\nNETWORK 2\n");
    Surface d;
    EXPECT_EQ(ladder.net.width(d), 640);
    EXPECT_EQ(ladder.net.height(d), (7 * 4 + 7) * 15);

    KOPNet empty;
    EXPECT_EQ(empty.width(d), 160);
    EXPECT_EQ(empty.height(d), 105);
}

TEST(LadderNetDrawTest, HeadersInBlockOrderEachNetworkBelowTheLast) {
    test::Ladder ladder("NETWORK 1\nLD E0.0\nU E0.1\nO E0.2\n= A0.0\nNETWORK 2\n"
                        "SUBROUTINE_BLOCK SBR0:SBR0\nBEGIN\nNETWORK 1\nLBL 1\nNETWORK 2\n"
                        "END_SUBROUTINE_BLOCK\n"
                        "SUBROUTINE_BLOCK SBR1:SBR1\nBEGIN\nNETWORK 5\nEND_SUBROUTINE_BLOCK\n");
    Surface d;
    ladder.net.draw(d);
    EXPECT_THAT(d.headers(), ElementsAre("Network 1 (MAIN)", "Network 2 (MAIN)", "Network 1 (SBR0)",
                                         "Network 2 (SBR0)", "Network 5 (SBR1)"));
    // A 3x2 network takes 4 + 14 + 3 lines; an empty one 7; a 1x1 one 14.
    EXPECT_EQ(d.textAt(10, 15), "Network 1 (MAIN)");
    EXPECT_EQ(d.textAt(10, 315 + 15), "Network 2 (MAIN)");
    EXPECT_EQ(d.textAt(10, 315 + 105 + 15), "Network 1 (SBR0)");
    EXPECT_EQ(d.textAt(10, 315 + 105 + 210 + 15), "Network 2 (SBR0)");
    // The empty network's rail has no length.
    EXPECT_THAT(d.lines, ::testing::Contains(Line{1, 315 + 60, 1, 315 + 60}));
}

// A network laid out by hand: cells without elements show wires and connectors only.
KOPNet handGrid(KOPGrid grid) {
    KOPNet net;
    net.entries = std::make_unique<KOPNetEntry>();
    net.entries->number = 1;
    net.entries->grid = std::make_unique<KOPGrid>(std::move(grid));
    return net;
}

TEST(LadderNetDrawTest, WiresAndConnectors) {
    KOPGrid g;
    grow(g, 2, 1);
    g.cell(0, 0).use = WireCell;
    g.cell(0, 0).downRight = true;
    Surface d;
    handGrid(std::move(g)).draw(d);
    // The rail, the wire through the middle, and the connector drawn for both cells it joins.
    EXPECT_THAT(d.lines, ElementsAre(Line{1, 60, 1, 165}, Line{1, 120, 161, 120},
                                     Line{161, 120, 161, 165}, Line{161, 120, 161, 165}));
    EXPECT_THAT(d.texts, ElementsAre(Text{10, 15, "Network 1"}));

    KOPGrid all;
    grow(all, 1, 2);
    all.cell(1, 0).upLeft = all.cell(1, 0).downLeft = true;
    all.cell(1, 0).upRight = all.cell(1, 0).downRight = true;
    d.clear();
    handGrid(std::move(all)).draw(d);
    EXPECT_THAT(d.lines,
                ElementsAre(Line{1, 60, 1, 270}, Line{1, 165, 1, 225}, Line{1, 225, 1, 270},
                            Line{161, 165, 161, 225}, Line{161, 225, 161, 270}));
}

TEST(LadderNetDrawTest, ElementsAtTheirCells) {
    test::Ladder ladder("NETWORK 1\nLD E0.0\nU E0.1\nO E0.2\n= A0.0\n");
    Surface d;
    ladder.net.draw(d);
    // Contacts at (1, 60), (161, 60) and (1, 165); the coil at (321, 60); the wire of (1,1).
    EXPECT_EQ(d.textAt(1 + 24, 60 + 30), " E0.0");
    EXPECT_EQ(d.textAt(161 + 24, 60 + 30), " E0.1");
    EXPECT_EQ(d.textAt(1 + 24, 165 + 30), " E0.2");
    EXPECT_EQ(d.textAt(321 + 24, 60 + 30), " A0.0");
    EXPECT_THAT(d.lines, ::testing::Contains(Line{161, 225, 321, 225}));
}

struct ElementDraw : ::testing::Test {
    CPU cpu;
    Surface d;

    void draw(const KOPE& e) {
        d.clear();
        e.draw(d, 0, 0);
    }
};

TEST_F(ElementDraw, Contact) {
    auto op = test::instruction(cpu, "LD E0.0");
    draw(KontaktKOPE(op.get(), {}));
    EXPECT_THAT(d.lines, ElementsAre(Line{0, 60, 16, 60}, Line{120, 60, 160, 60},
                                     Line{16, 45, 16, 75}, Line{120, 45, 120, 75}));
    // A plain contact has no label; pin 2 is unused.
    EXPECT_THAT(d.texts, ElementsAre(Text{24, 53, ""}, Text{24, 30, " E0.0"}, Text{104, 30, "0"},
                                     Text{24, 75, ""}, Text{104, 75, ""}));

    auto negated = test::instruction(cpu, "UN E0.0");
    draw(KontaktKOPE(negated.get(), {}));
    EXPECT_EQ(d.textAt(24, 53), "/");

    // The value follows the operand at the next paint.
    cpu.eField->setBit(0, 0, 1);
    draw(KontaktKOPE(op.get(), {}));
    EXPECT_EQ(d.textAt(104, 30), "1");
}

TEST_F(ElementDraw, Coil) {
    auto op = test::instruction(cpu, "S A0.1 2");
    draw(SpuleKOPE(op.get(), {}));
    // Brackets between 3.5 and 4.5 lines (52.5 and 67.5, cut to 52 and 67); nothing on the right.
    EXPECT_THAT(d.lines,
                ElementsAre(Line{0, 60, 16, 60}, Line{16, 52, 20, 45}, Line{16, 52, 16, 67},
                            Line{16, 67, 20, 75}, Line{120, 52, 120, 67}, Line{120, 52, 116, 45},
                            Line{116, 75, 120, 67}));
    EXPECT_THAT(d.texts, ElementsAre(Text{32, 53, "S"}, Text{24, 30, " A0.1"}, Text{104, 30, "0"},
                                     Text{24, 75, " 2"}, Text{104, 75, ""}));
}

TEST_F(ElementDraw, Label) {
    auto op = test::instruction(cpu, "LBL 4");
    draw(LableKOPE(op.get(), {}));
    EXPECT_THAT(d.lines,
                ElementsAre(Line{0, 60, 16, 60}, Line{16, 45, 16, 75}, Line{16, 45, 96, 45},
                            Line{96, 45, 96, 75}, Line{16, 75, 96, 75}));
    EXPECT_THAT(d.texts, ElementsAre(Text{24, 60, "LBL"}, Text{24, 30, " 4"}, Text{104, 30, ""}));
}

// Frame edges in drawing order: left, top, right, bottom.
std::vector<Line> frame(int x1, int y1, int x2, int y2) {
    return {{x1, y1, x1, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x1, y2, x2, y2}};
}

std::vector<Line> concat(std::vector<std::vector<Line>> parts) {
    std::vector<Line> all;
    for (auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ElementDraw, OneInputBox) {
    auto op = test::instruction(cpu, "MOVB VB0 VB1");
    cpu.vField->setByte(0, 200);
    draw(Box1KOPE(op.get(), {}));
    EXPECT_THAT(d.lines, ElementsAreArray(concat({{{0, 60, 80, 60}},
                                                  frame(80, 15, 240, 180),
                                                  {{72, 157, 80, 157}, {240, 157, 248, 157}}})));
    EXPECT_THAT(d.texts,
                ElementsAre(Text{160, 15, "MOV_B"}, Text{24, 150, " VB0"}, Text{24, 165, "200"},
                            Text{248, 150, " VB1"}, Text{256, 165, "0"}));
}

TEST_F(ElementDraw, TwoInputBoxWithMergedMove) {
    auto op = test::instruction(cpu, "+I VW2 VW10");
    auto move = test::instruction(cpu, "MOVW VW0 VW10");
    cpu.vField->setWord(0, 1234);
    const InPlaceInfo merge{3, move->op1.get(), 1};
    draw(Box2KOPE(op.get(), merge));
    EXPECT_THAT(d.lines, ElementsAreArray(concat(
                             {{{0, 60, 80, 60}},
                              frame(80, 15, 240, 180),
                              {{72, 157, 80, 157}, {240, 157, 248, 157}, {72, 127, 80, 127}}})));
    // Pin 3 shows the move's source instead of the accumulated operand.
    EXPECT_THAT(d.texts, ElementsAre(Text{160, 15, "ADD_I"}, Text{24, 120, " VW0"},
                                     Text{24, 135, value(*op, 3, merge)}, Text{24, 150, " VW2"},
                                     Text{24, 165, value(*op, 4)}, Text{248, 150, " VW10"},
                                     Text{256, 165, value(*op, 5)}));
    EXPECT_NE(value(*op, 3, merge), value(*op, 3));
}

TEST_F(ElementDraw, Timer) {
    auto op = test::instruction(cpu, "TON T37 100");
    cpu.timers[37].preset = 100;
    cpu.timers[37].value = 250;
    draw(TimerKOPE(op.get(), {}));
    EXPECT_THAT(d.lines, ElementsAreArray(concat(
                             {{{0, 60, 80, 60}}, frame(80, 30, 240, 180), {{72, 157, 80, 157}}})));
    EXPECT_THAT(d.texts,
                ElementsAre(Text{160, 30, "TON"}, Text{104, 15, " T37"}, Text{200, 15, "1:250"},
                            Text{24, 150, " 100"}, Text{24, 165, ""}));
}

TEST_F(ElementDraw, Counters) {
    auto up = test::instruction(cpu, "ZV Z1 5");
    cpu.counters[1] = {5, 2};
    draw(CounterKOPE(3, up.get(), {}));
    // Two leads, a box from 2 to 19 lines, the preset stub at 17.5 lines.
    EXPECT_THAT(d.lines, ElementsAreArray(concat({{{0, 60, 80, 60}, {0, 165, 80, 165}},
                                                  frame(80, 30, 240, 285),
                                                  {{72, 262, 80, 262}}})));
    EXPECT_THAT(d.texts, ElementsAre(Text{160, 30, "CTU"}, Text{104, 15, " Z1"},
                                     Text{200, 15, "0:2"}, Text{24, 255, " 5"}, Text{24, 270, ""}));

    auto upDown = test::instruction(cpu, "ZVR Z2 VW4");
    draw(CounterKOPE(4, upDown.get(), {}));
    // Three leads, a box from 2 to 26 lines, the preset stub at 24.5 lines.
    EXPECT_THAT(d.lines,
                ElementsAreArray(concat({{{0, 60, 80, 60}, {0, 165, 80, 165}, {0, 270, 80, 270}},
                                         frame(80, 30, 240, 390),
                                         {{72, 367, 80, 367}}})));
    EXPECT_EQ(d.textAt(160, 30), "CTUD");
    EXPECT_EQ(d.textAt(24, 360), " VW4");
    EXPECT_EQ(d.textAt(24, 375), "0");
}

TEST_F(ElementDraw, HalfLinesAreCutAfterTheOffset) {
    // At y = 1, 1 + 52.5 is cut to 53: the fraction is dropped from the sum, not the offset.
    auto op = test::instruction(cpu, "= A0.0");
    d.clear();
    SpuleKOPE(op.get(), {}).draw(d, 0, 1);
    EXPECT_EQ(d.lines[1], (Line{16, 53, 20, 46}));
}

// A surface that tells which part of the content will be seen.
struct Window : Surface {
    VisibleRect rect;
    bool visibleRect(VisibleRect& r) override {
        r = rect;
        return true;
    }
};

TEST(LadderNetDrawTest, OnlyNetworksInTheVisibleRectangleAreDrawn) {
    std::string program;
    for (int i = 1; i <= 12; ++i)
        program += "NETWORK " + std::to_string(i) +
                   (i % 2 ? "\nLD E0.0\nO E0.1\n= A0.0\n" : "\nLD E0.0\nTON T37 10\n");
    test::Ladder ladder(program);

    Surface full;
    ladder.net.draw(full);

    // Bands of the networks: 3x2 and 3x2 again, 21 lines each.
    const int band = 21 * 15;
    Window w;
    w.rect = {0, 3 * band + 100, 300, band}; // parts of the fourth and fifth network
    ladder.net.draw(w);
    auto inBand = [&](int y) { return y >= 3 * band && y < 5 * band; };
    std::vector<Line> lines;
    for (const auto& l : full.lines)
        if (inBand(std::min(l.y1, l.y2))) lines.push_back(l);
    std::vector<Text> texts;
    for (const auto& t : full.texts)
        if (inBand(t.y)) texts.push_back(t);
    EXPECT_EQ(w.lines, lines);
    EXPECT_EQ(w.texts, texts);
    EXPECT_THAT(w.headers(), ElementsAre("Network 4 (MAIN)", "Network 5 (MAIN)"));

    // Nothing visible, nothing drawn; the whole content visible, everything drawn.
    w.clear();
    w.rect = {0, 12 * band, 300, 500};
    ladder.net.draw(w);
    EXPECT_TRUE(w.lines.empty() && w.texts.empty());
    w.rect = {0, 0, 10000, 100000};
    ladder.net.draw(w);
    EXPECT_EQ(w.lines, full.lines);
    EXPECT_EQ(w.texts, full.texts);
}

} // namespace
} // namespace zok
