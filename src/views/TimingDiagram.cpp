/*
 * Records how signals change over time and turns that into a picture of one lane per signal.
 * Signals are added first, and change then feeds each one its values, folding all that fall on the
 * same pixel into one column, so memory depends on the plot's width and not on the number of
 * changes. layout works out lanes, lines, labels, ticks and marks as plain coordinates without
 * altering the recording, and timingSvg writes such a layout as SVG text.
 */
#include "views/TimingDiagram.h"
#include "views/XmlText.h"

#include <algorithm>
#include <cmath>

namespace zok {

namespace {

constexpr int topMargin = 8;
// Leaves room for the axis unit, which timingSvg writes to the right of the plot.
constexpr int rightMargin = 30;
constexpr int laneGap = 6;
constexpr int inset = 4;      // between a lane's edge and its line
constexpr int labelRoom = 14; // above a number's line, for its values

} // namespace

// An end before the start is raised to the start and the width is at least 1, so the range given
// to clamp in xOf is valid.
TimingDiagram::TimingDiagram(std::uint32_t startMs, std::uint32_t endMs, int plotWidth)
    : start_(startMs), end_(std::max(startMs, endMs)), plotWidth_(std::max(1, plotWidth)) {}

// The returned index is the handle that change expects.
std::size_t TimingDiagram::addSignal(std::string name, bool bit) {
    Signal& s = signals_.emplace_back();
    s.name = std::move(name);
    s.bit = bit;
    return signals_.size() - 1;
}

// Times outside the range land on the plot's edges. From 1000 to 3000 ms on 400 pixels, 1500 ms
// gives 500 * 400 / 2000 = 100 pixels right of the names. The product is taken in 64 bits because
// it can exceed 32, and a span of 0 counts as 1 to avoid dividing by zero.
int TimingDiagram::xOf(std::uint32_t timeMs) const {
    const std::uint32_t t = std::clamp(timeMs, start_, end_);
    const std::uint64_t span = std::max<std::uint32_t>(1, end_ - start_);
    return nameWidth + static_cast<int>(static_cast<std::uint64_t>(t - start_) *
                                        static_cast<std::uint64_t>(plotWidth_) / span);
}

void TimingDiagram::change(std::size_t signal, std::uint32_t timeMs, double value,
                           std::string_view text) {
    // An index that addSignal did not return raises std::out_of_range.
    Signal& s = signals_.at(signal);
    // Bits are reduced to 0 or 1, so any nonzero value draws as the upper level.
    if (s.bit) value = value != 0 ? 1 : 0;
    // Times never run back within a lane: a clock set back continues where the lane stands.
    const std::uint32_t t = s.known ? std::max(timeMs, s.lastTime) : timeMs;
    // Ignored altogether: the lane keeps its last value up to the right edge.
    if (t > end_) return;
    const int x = xOf(t);
    // The value the lane begins with: at the start, or where a lane traced later begins.
    if (t <= start_ || !s.known || (s.columns.empty() && s.late && x == s.firstX)) {
        // A first value that comes after the start makes the lane begin at that pixel. Further
        // changes on this pixel replace the initial value until the first column exists, and
        // changes up to the start replace it likewise.
        if (!s.known && t > start_) {
            s.late = true;
            s.firstX = x;
        }
        s.known = true;
        s.lastTime = t;
        s.initial = value;
        s.initialText = text;
        return;
    }
    s.lastTime = t;
    // Several changes on one pixel share a column that keeps the extremes and the last value. A
    // bit at 0 that goes to 1 and back within a pixel leaves low 0, high 1, last 0, so the pulse
    // stays visible.
    if (!s.columns.empty() && s.columns.back().x == x) {
        Column& c = s.columns.back();
        c.low = std::min(c.low, value);
        c.high = std::max(c.high, value);
        c.last = value;
        c.lastText = text;
        return;
    }
    // Each column starts from where the one before ended, or from the initial value if it is the
    // first.
    const double before = s.columns.empty() ? s.initial : s.columns.back().last;
    s.columns.push_back(
        {x, before, std::min(before, value), std::max(before, value), value, std::string(text)});
}

void TimingDiagram::mark(std::uint32_t timeMs, std::string text) {
    // The position is limited to the plot, but the true time is kept beside it.
    marks_.push_back({xOf(timeMs), timeMs, std::move(text)});
}

// Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first step at least minGap pixels wide, or as
// long as the whole span. For 10000 ms on 600 pixels with a gap of 60, 500 gives only 30 pixels,
// so the step is 1000.
std::uint32_t tickStep(std::uint32_t spanMs, int width, int minGap) {
    const std::uint64_t span = std::max<std::uint32_t>(1, spanMs);
    for (std::uint64_t power = 1;; power *= 10)
        for (const std::uint64_t factor : {1, 2, 5}) {
            const std::uint64_t step = factor * power;
            if (step * static_cast<std::uint64_t>(std::max(1, width)) >=
                    span * static_cast<std::uint64_t>(minGap) ||
                step >= span)
                return static_cast<std::uint32_t>(step);
        }
}

TimingLayout TimingDiagram::layout() const {
    TimingLayout out;
    out.plotLeft = nameWidth;
    out.plotRight = nameWidth + plotWidth_;
    out.width = out.plotRight + rightMargin;
    int y = topMargin;
    for (const Signal& s : signals_) {
        TimingLayout::Lane& lane = out.lanes.emplace_back();
        lane.name = s.name;
        lane.bit = s.bit;
        lane.top = y;
        lane.height = s.bit ? bitLaneHeight : numberLaneHeight;
        y += lane.height + laneGap;
        // A signal that never got a value keeps its lane and name but has no steps.
        if (!s.known) continue;

        // A number fills its lane from its least to its greatest value; a bit has two levels.
        double low = s.bit ? 0 : s.initial;
        double high = s.bit ? 1 : s.initial;
        if (!s.bit)
            for (const Column& c : s.columns) {
                low = std::min(low, c.low);
                high = std::max(high, c.high);
            }
        const int lineTop = lane.top + inset + (s.bit ? 0 : labelRoom);
        const int lineBottom = lane.top + lane.height - inset;
        // The greatest value lies at lineTop and the least at lineBottom, as y grows downwards. A
        // number that never changes has no range to divide by and runs along the middle.
        const auto yOf = [&](double v) {
            if (s.bit) return v != 0 ? lineTop : lineBottom;
            if (high == low) return (lineTop + lineBottom) / 2;
            return lineBottom -
                   static_cast<int>(std::lround((v - low) / (high - low) * (lineBottom - lineTop)));
        };
        const int firstX = s.late ? s.firstX : out.plotLeft;
        std::string_view currentText = s.initialText;
        lane.steps.push_back({firstX, yOf(s.initial)});
        int runStart = firstX;
        // Writes the current value above its run only if the text fits with 4 pixels to spare;
        // shorter runs stay unlabelled. It reads runStart and currentText, so it must be called
        // before they move on to the next column.
        const auto label = [&](int runEnd) {
            if (s.bit) return;
            if (runEnd - runStart >= static_cast<int>(currentText.size()) * charWidth + 4)
                lane.values.push_back(
                    {runStart + 2, lane.top + inset + labelRoom - 3, std::string(currentText)});
        };
        double current = s.initial;
        for (const Column& c : s.columns) {
            label(c.x);
            // Everything the column held on the way, then where it ended.
            if (c.last >= c.before) {
                // On a rise the line goes to the low first and then to the high: before 2, low 1,
                // high 8, last 5 is drawn as 2, 1, 8, 5. Extremes equal to where the column starts
                // or ends add no point.
                if (c.low < c.before) lane.steps.push_back({c.x, yOf(c.low)});
                if (c.high > c.last) lane.steps.push_back({c.x, yOf(c.high)});
            } else {
                // On a fall the order is reversed: before 5, high 7, low 0, last 3 is drawn as 5,
                // 7, 0, 3.
                if (c.high > c.before) lane.steps.push_back({c.x, yOf(c.high)});
                if (c.low < c.last) lane.steps.push_back({c.x, yOf(c.low)});
            }
            lane.steps.push_back({c.x, yOf(c.last)});
            current = c.last;
            currentText = c.lastText;
            runStart = c.x;
        }
        label(out.plotRight);
        // The last value has no change to end it, so its line is carried to the plot's right edge.
        lane.steps.push_back({out.plotRight, yOf(current)});
    }
    out.axisY = y + 2;
    out.height = out.axisY + axisHeight;
    const std::uint32_t step = tickStep(end_ - start_, plotWidth_);
    // Ticks lie on multiples of the step: a start of 1300 with step 500 gives 1500 first. The
    // counter has 64 bits so that it can pass an end near the 32-bit limit and stop the loop.
    for (std::uint64_t t = (start_ + step - 1) / step * std::uint64_t{step}; t <= end_; t += step)
        out.ticks.push_back({xOf(static_cast<std::uint32_t>(t)), static_cast<std::uint32_t>(t)});
    out.marks = marks_;
    return out;
}

std::string timingSvg(const TimingLayout& layout) {
    const auto n = [](int v) { return std::to_string(v); };
    std::string svg = "<svg class=\"timing\" xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      n(layout.width) + "\" height=\"" + n(layout.height) + "\" viewBox=\"0 0 " +
                      n(layout.width) + " " + n(layout.height) +
                      "\" font-family=\"monospace\" font-size=\"12\">\n";
    for (const TimingLayout::Lane& lane : layout.lanes) {
        svg += "<g class=\"lane\" data-name=\"" + xmlText(lane.name, true) + "\" data-kind=\"" +
               (lane.bit ? "bit" : "number") + "\">";
        svg += "<rect x=\"" + n(layout.plotLeft) + "\" y=\"" + n(lane.top) + "\" width=\"" +
               n(layout.plotRight - layout.plotLeft) + "\" height=\"" + n(lane.height) +
               "\" fill=\"#f4f4f4\"/>";
        svg += "<text x=\"4\" y=\"" + n(lane.top + lane.height / 2 + 4) + "\">" +
               xmlText(lane.name, true) + "</text>";
        // A lane without steps gets only its background and name; steps[0] may not be read then.
        if (!lane.steps.empty()) {
            std::string d = "M" + n(lane.steps[0].x) + " " + n(lane.steps[0].y);
            int x = lane.steps[0].x;
            int y = lane.steps[0].y;
            for (std::size_t i = 1; i < lane.steps.size(); ++i) {
                const TimingLayout::Point& p = lane.steps[i];
                // Horizontal before vertical gives the square shape: the old value holds until the
                // new x, then the line jumps. Points (100,50) and (140,20) become M100 50H140V20.
                if (p.x != x) d += "H" + n(p.x);
                if (p.y != y) d += "V" + n(p.y);
                x = p.x;
                y = p.y;
            }
            svg += "<path d=\"" + d + "\" fill=\"none\" stroke=\"#0050a0\" stroke-width=\"1.5\"/>";
        }
        for (const TimingLayout::Label& v : lane.values)
            svg += "<text x=\"" + n(v.x) + "\" y=\"" + n(v.y) + "\" fill=\"#333\">" +
                   xmlText(v.text, true) + "</text>";
        svg += "</g>\n";
    }
    svg += "<g class=\"axis\"><line x1=\"" + n(layout.plotLeft) + "\" y1=\"" + n(layout.axisY) +
           "\" x2=\"" + n(layout.plotRight) + "\" y2=\"" + n(layout.axisY) + "\" stroke=\"#000\"/>";
    for (const TimingLayout::Tick& t : layout.ticks)
        svg += "<line x1=\"" + n(t.x) + "\" y1=\"" + n(layout.axisY) + "\" x2=\"" + n(t.x) +
               "\" y2=\"" + n(layout.axisY + 4) + "\" stroke=\"#000\"/><text x=\"" + n(t.x) +
               "\" y=\"" + n(layout.axisY + 16) + "\" text-anchor=\"middle\">" +
               std::to_string(t.timeMs) + "</text>";
    svg += "<text x=\"" + n(layout.plotRight + 4) + "\" y=\"" + n(layout.axisY + 16) +
           "\">ms</text></g>\n";
    // Written after the lanes so that the marks lie on top of them; the text goes into a title
    // element, which browsers show as a tooltip.
    for (const TimingLayout::Mark& m : layout.marks)
        svg += "<line class=\"mark\" data-time=\"" + std::to_string(m.timeMs) + "\" x1=\"" +
               n(m.x) + "\" y1=\"0\" x2=\"" + n(m.x) + "\" y2=\"" + n(layout.axisY) +
               "\" stroke=\"#d00000\" stroke-width=\"2\"><title>" + xmlText(m.text, true) +
               "</title></line>\n";
    return svg + "</svg>\n";
}

} // namespace zok
