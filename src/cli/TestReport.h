#pragma once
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
    bool failed() const { return errored || skipped || !failures.empty(); }
};

// The cases of one run, as the summary line and a JUnit report count them.
class TestReport {
public:
    // The checks before the first `test` line belong to a case named after the script.
    explicit TestReport(std::string firstCase = "stdin");

    void begin(std::string name);
    void check() { cases_.back().checks++; }
    void fail(std::string line);
    void error(const std::string& text);
    void appendToError(const std::string& line);
    void skip(std::string name);

    bool hasTestLines() const noexcept { return testLines_; }
    // The first case only when it holds a check or an error: a script of `test` cases
    // alone reports just those.
    std::vector<const TestCase*> reported() const;
    int failedCount() const;
    // "N passed, M failed"
    std::string summary() const;

private:
    std::vector<TestCase> cases_;
    bool testLines_ = false;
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
