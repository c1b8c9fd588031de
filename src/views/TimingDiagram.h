#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zok {

// What a timing diagram shows, laid out in pixels: one lane per signal under each other, a
// time axis in ms below them, and the marks of failed expectations across all lanes. The
// window paints it, the reports write it as SVG; both draw exactly these lines and texts.
struct TimingLayout {
    struct Point {
        int x = 0;
        int y = 0;
    };
    struct Label {
        int x = 0; // where the text begins
        int y = 0; // its baseline
        std::string text;
    };
    struct Lane {
        std::string name;
        bool bit = false;
        int top = 0;
        int height = 0;
        // The signal as one stepped line: each point joins the last by a horizontal, then a
        // vertical stroke (a bit between its two levels, a number scaled into the lane).
        std::vector<Point> steps;
        std::vector<Label> values; // a number's value over each run wide enough for it
    };
    struct Tick {
        int x = 0;
        std::uint32_t timeMs = 0;
    };
    struct Mark {
        int x = 0;
        std::uint32_t timeMs = 0;
        std::string text; // the failure line
    };

    int width = 0;
    int height = 0;
    int plotLeft = 0; // where time starts; the names stand left of it
    int plotRight = 0;
    int axisY = 0; // the time axis' line
    std::vector<Lane> lanes;
    std::vector<Tick> ticks;
    std::vector<Mark> marks;
};

// Builds a diagram from the changes of its signals in time order. What a pixel column cannot
// show apart is drawn as one vertical stroke over every value the column held, so a pulse
// narrower than a pixel stays visible, every value that lasts a pixel or more stays a run of
// its own, and the memory stays within a few points per column whatever the number of
// changes.
class TimingDiagram {
public:
    static constexpr int defaultPlotWidth = 800;
    static constexpr int nameWidth = 140;
    static constexpr int bitLaneHeight = 24;
    static constexpr int numberLaneHeight = 44;
    static constexpr int axisHeight = 30;
    // The width of a character of the value texts, for whether a value fits its run.
    static constexpr int charWidth = 7;

    // The diagram of START..END ms (END below START counts as START).
    TimingDiagram(std::uint32_t startMs, std::uint32_t endMs, int plotWidth = defaultPlotWidth);

    // A lane; signals are numbered in the order added.
    std::size_t addSignal(std::string name, bool bit);
    // SIGNAL holds VALUE (shown as TEXT) from TIME on. Times before the start set the value the
    // diagram begins with; times after the end are left out; a time before the signal's last
    // one counts as that one.
    void change(std::size_t signal, std::uint32_t timeMs, double value, std::string_view text);
    // A failed expectation at TIME, with its line.
    void mark(std::uint32_t timeMs, std::string text);

    std::uint32_t startMs() const noexcept { return start_; }
    std::uint32_t endMs() const noexcept { return end_; }
    // The x of a time.
    int xOf(std::uint32_t timeMs) const;
    TimingLayout layout() const;

private:
    // What one pixel column of a lane saw: the value it began with, the extremes and the last.
    struct Column {
        int x = 0;
        double before = 0;
        double low = 0;
        double high = 0;
        double last = 0;
        std::string lastText;
    };
    struct Signal {
        std::string name;
        bool bit = false;
        bool known = false;
        bool late = false; // its first value came after the start: the lane begins at firstX
        int firstX = 0;
        std::uint32_t lastTime = 0;
        double initial = 0;
        std::string initialText;
        std::vector<Column> columns;
    };

    std::uint32_t start_;
    std::uint32_t end_;
    int plotWidth_;
    std::vector<Signal> signals_;
    std::vector<TimingLayout::Mark> marks_;
};

// The ticks of START..END for a plot WIDTH pixels wide: at 1, 2 or 5 times a power of ten ms,
// as many as fit with at least MINGAP pixels between them.
std::uint32_t tickStep(std::uint32_t spanMs, int width, int minGap = 80);

// The layout as an SVG element (no XML declaration), for a page to hold inline.
std::string timingSvg(const TimingLayout& layout);

} // namespace zok
