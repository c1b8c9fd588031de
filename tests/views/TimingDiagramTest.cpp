// The timing diagram's geometry: lanes, steps, thinning, ticks and marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "views/TimingDiagram.h"

namespace {

using zok::TimingDiagram;
using zok::TimingLayout;

constexpr int left = TimingDiagram::nameWidth;

std::vector<std::pair<int, int>> points(const TimingLayout::Lane& lane) {
    std::vector<std::pair<int, int>> out;
    for (const auto& p : lane.steps)
        out.emplace_back(p.x, p.y);
    return out;
}

TEST(TimingDiagram, ABitStepsBetweenTwoLevelsAtItsTimes) {
    TimingDiagram d(0, 400, 400);
    const auto bit = d.addSignal("E0.0", true);
    d.change(bit, 0, 0, "0");
    d.change(bit, 100, 1, "1");
    d.change(bit, 300, 0, "0");
    d.change(bit, 500, 1, "1"); // after the end: not drawn
    const TimingLayout l = d.layout();
    ASSERT_EQ(l.lanes.size(), 1u);
    const auto& lane = l.lanes[0];
    const int high = lane.top + 4;
    const int low = lane.top + lane.height - 4;
    EXPECT_EQ(points(lane),
              (std::vector<std::pair<int, int>>{
                  {left, low}, {left + 100, high}, {left + 300, low}, {left + 400, low}}));
    EXPECT_TRUE(lane.values.empty()); // a bit's level says its value
    EXPECT_EQ(l.plotRight, left + 400);
    EXPECT_GT(l.axisY, lane.top + lane.height);
}

TEST(TimingDiagram, ANumberFillsItsLaneAndNamesItsValuesWhereTheyFit) {
    TimingDiagram d(0, 1000, 1000);
    const auto word = d.addSignal("MW0", false);
    d.change(word, 0, 0, "0");
    d.change(word, 200, 10, "10");
    d.change(word, 600, 5, "5");
    d.change(word, 605, 40, "40"); // 5 px: too narrow for its text
    d.change(word, 610, 5, "5");
    const TimingLayout l = d.layout();
    const auto& lane = l.lanes[0];
    ASSERT_EQ(lane.steps.size(), 6u);
    const int bottom = lane.top + lane.height - 4;
    EXPECT_EQ(lane.steps[0].y, bottom);            // the least value at the bottom
    EXPECT_EQ(lane.steps[4].y, lane.steps[2].y);   // 5 and 5 on one level
    EXPECT_LT(lane.steps[3].y, lane.steps[1].y);   // 40 above 10
    EXPECT_LT(lane.steps[1].y, lane.steps[2].y);   // 10 above 5
    EXPECT_EQ(lane.steps[3].y, lane.top + 4 + 14); // the greatest at the top of the line
    std::vector<std::string> labels;
    for (const auto& v : lane.values) {
        labels.push_back(v.text);
        EXPECT_LT(v.y, lane.steps[3].y); // above the line
    }
    // The 5 before the 40 lasts 5 px, the 40 too: no room for their texts.
    EXPECT_EQ(labels, (std::vector<std::string>{"0", "10", "5"}));
    EXPECT_EQ(lane.values[2].x, left + 610 + 2);
    EXPECT_EQ(lane.values[1].x, left + 200 + 2);
}

TEST(TimingDiagram, ThinningKeepsEveryRunWiderThanAPixelAndEveryPulse) {
    // 10 ms per pixel: 5000 toggles every ms, then a long high, then one narrow pulse.
    TimingDiagram d(0, 20000, 2000);
    const auto bit = d.addSignal("A0.0", true);
    for (std::uint32_t t = 0; t < 5000; ++t)
        d.change(bit, t, t % 2, t % 2 ? "1" : "0");
    d.change(bit, 5000, 0, "0");
    d.change(bit, 6000, 1, "1");
    d.change(bit, 7000, 0, "0");
    d.change(bit, 15003, 1, "1"); // 4 ms wide, inside one pixel
    d.change(bit, 15007, 0, "0");
    const TimingLayout layout = d.layout();
    const auto& lane = layout.lanes[0];
    const int high = lane.top + 4;
    const int low = lane.top + lane.height - 4;
    // A few points per pixel column at most, whatever the number of changes.
    EXPECT_LE(lane.steps.size(), 4u * 500 + 8);
    // Every column of the dense part reaches both levels.
    for (int x = left + 1; x < left + 500; ++x) {
        bool up = false, down = false;
        for (std::size_t i = 0; i < lane.steps.size(); ++i)
            if (lane.steps[i].x == x) {
                up = up || lane.steps[i].y == high;
                down = down || lane.steps[i].y == low;
            }
        ASSERT_TRUE(up && down) << "column " << x;
    }
    // The long high: from x(6000) to x(7000) at the high level.
    const auto at = [&](int x, int y) {
        for (const auto& p : lane.steps)
            if (p.x == x && p.y == y) return true;
        return false;
    };
    EXPECT_TRUE(at(left + 600, high));
    EXPECT_TRUE(at(left + 700, low));
    // The narrow pulse is a stroke up and down in its column.
    EXPECT_TRUE(at(left + 1500, high));
    EXPECT_TRUE(at(left + 1500, low));
    EXPECT_EQ(lane.steps.back().x, left + 2000);
    EXPECT_EQ(lane.steps.back().y, low);
}

TEST(TimingDiagram, ALaneTracedLaterBeginsWhereItsFirstValueCame) {
    TimingDiagram d(0, 100, 100);
    const auto a = d.addSignal("a", true);
    const auto b = d.addSignal("b", true);
    d.change(a, 0, 1, "1");
    d.change(b, 40, 1, "1");
    const TimingLayout l = d.layout();
    EXPECT_EQ(l.lanes[0].steps.front().x, left);
    EXPECT_EQ(l.lanes[1].steps.front().x, left + 40);
    EXPECT_GT(l.lanes[1].top, l.lanes[0].top + l.lanes[0].height);
    // A lane never traced has nothing to draw.
    TimingDiagram empty(0, 100, 100);
    empty.addSignal("x", false);
    EXPECT_TRUE(empty.layout().lanes[0].steps.empty());
}

TEST(TimingDiagram, MarksAndTicksStandAtTheirTimes) {
    TimingDiagram d(1000, 2000, 800);
    d.addSignal("a", true);
    d.mark(1250, "line 9: expected a=1, got 0");
    d.mark(5000, "late"); // kept, at the right edge
    const TimingLayout l = d.layout();
    ASSERT_EQ(l.marks.size(), 2u);
    EXPECT_EQ(l.marks[0].x, left + 200);
    EXPECT_EQ(l.marks[0].text, "line 9: expected a=1, got 0");
    EXPECT_EQ(l.marks[1].x, left + 800);
    // 100 ms are 80 px: ticks at 1000, 1100, ... 2000.
    ASSERT_EQ(l.ticks.size(), 11u);
    EXPECT_EQ(l.ticks[0].timeMs, 1000u);
    EXPECT_EQ(l.ticks[0].x, left);
    EXPECT_EQ(l.ticks[3].timeMs, 1300u);
    EXPECT_EQ(l.ticks[3].x, left + 240);
}

TEST(TimingDiagram, TickStepsAreOneTwoOrFiveTimesAPowerOfTen) {
    const struct {
        std::uint32_t span;
        int width;
        std::uint32_t step;
    } cases[] = {
        {1000, 800, 100}, {250, 800, 50},    {10, 800, 1},         {0, 800, 1},
        {3, 800, 1},      {9999, 800, 1000}, {100000, 800, 10000}, {4294967295u, 800, 500000000},
        {1000, 1, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zok::tickStep(c.span, c.width), c.step) << c.span << " over " << c.width;
}

TEST(TimingDiagram, TheSvgDrawsTheLayout) {
    TimingDiagram d(0, 100, 100);
    const auto a = d.addSignal("A<0>", true);
    d.change(a, 0, 0, "0");
    d.change(a, 50, 1, "1");
    d.mark(50, "expected \"A<0>\"=0 & more");
    const std::string svg = zok::timingSvg(d.layout());
    EXPECT_EQ(svg.rfind("<svg ", 0), 0u);
    EXPECT_NE(svg.find("data-name=\"A&lt;0&gt;\""), std::string::npos);
    EXPECT_NE(svg.find("<path d=\"M140 28H190V12H240\""), std::string::npos) << svg;
    EXPECT_NE(svg.find("<line class=\"mark\" data-time=\"50\" x1=\"190\""), std::string::npos);
    EXPECT_NE(svg.find("<title>expected &quot;A&lt;0&gt;&quot;=0 &amp; more</title>"),
              std::string::npos);
}

} // namespace
