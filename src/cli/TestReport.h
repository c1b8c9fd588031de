#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zok::cli {

// One named case of a script: the expectations and waits from its `test` line to the next.
struct TestCase {
    std::string name;
    std::vector<std::string> failures; // the lines printed for its failed checks
    std::string error;                 // the lines of the error that stopped the run in it
    bool errored = false;
    bool skipped = false; // a case after the one in which the run stopped
    int checks = 0;
    // The clock when the case began and ended, and when each failure was found (in ms).
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
    std::vector<std::uint32_t> failureTimes;
    int points = 1;           // what the case is worth: `points P`, else 1
    bool pointsGiven = false; // a `points` line named it
    bool failed() const { return errored || skipped || !failures.empty(); }
};

// The cases of one run, as the summary line and a JUnit report count them.
class TestReport {
public:
    // The checks before the first `test` line belong to a case named after the script.
    explicit TestReport(std::string firstCase = "stdin");

    void begin(std::string name, std::uint32_t timeMs = 0);
    void check() { cases_.back().checks++; }
    void fail(std::string line, std::uint32_t timeMs = 0);
    // The run went on to TIME: the current case lasts at least until then.
    void reached(std::uint32_t timeMs) { cases_.back().endMs = timeMs; }
    void error(const std::string& text);
    void appendToError(const std::string& line);
    void skip(std::string name);
    // The current case is worth P points. False when there is no `test` case yet or the case
    // has its points already: the line is a bad line.
    bool setPoints(int points);
    // The points of the last case skipped after a stop.
    void setSkippedPoints(int points);

    // Whether a `points` line was seen: only then are the points reported.
    bool hasPoints() const noexcept { return pointsLines_; }
    // X: the points of the passed cases; Y: of every reported case.
    int earnedPoints() const;
    int maxPoints() const;
    // "X of Y points"
    std::string pointsLine() const;

    bool hasTestLines() const noexcept { return testLines_; }
    // The first case only when it holds a check or an error: a script of `test` cases
    // alone reports just those.
    std::vector<const TestCase*> reported() const;
    // Whether reported() begins with the case of the checks before the first `test` line.
    bool firstCaseReported() const { return cases_.front().checks > 0 || cases_.front().errored; }
    int failedCount() const;
    // "N passed, M failed"
    std::string summary() const;

private:
    std::vector<TestCase> cases_;
    bool testLines_ = false;
    bool pointsLines_ = false;
};

// A `<testsuite>` of a JUnit XML report (with a line break at its end).
std::string junitSuite(const std::string& suite, const std::string& className,
                       const TestReport& report);
// The suite of a program that did not load: one case `load` with the error.
std::string junitLoadError(const std::string& suite, const std::string& className,
                           const std::string& message);
// A whole report around the suites.
std::string junitDocument(const std::string& suites);

} // namespace zok::cli
