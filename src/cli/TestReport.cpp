/*
 * Collects the outcome of a script run case by case and turns it into a summary line, a points
 * line and JUnit XML. Events go to the last case in the list, so their order decides which case
 * they count for; begin() and skip() append the next one. The counts, the points and junitSuite()
 * all read the cases through reported(), so they agree on which ones exist. The junit functions
 * return strings that nest: suites first, then junitDocument() around them.
 */
#include "cli/TestReport.h"

#include <algorithm>

#include "views/XmlText.h"

namespace zok::cli {

TestReport::TestReport(std::string firstCase) {
    // There is a case from the start, so the other methods can use back() without a check for an
    // empty list.
    cases_.emplace_back().name = std::move(firstCase);
}

void TestReport::begin(std::string name, std::uint32_t timeMs) {
    testLines_ = true;
    // The previous case ends where the new one starts; this must come before emplace_back(), which
    // changes what back() is.
    cases_.back().endMs = timeMs;
    TestCase& c = cases_.emplace_back();
    c.name = std::move(name);
    c.startMs = c.endMs = timeMs;
}

// Keeps failures and failureTimes the same length, as readers pair them by index. It does not
// count a check: without check(), a failure in the first case stays out of reported().
void TestReport::fail(std::string line, std::uint32_t timeMs) {
    cases_.back().failures.push_back(std::move(line));
    cases_.back().failureTimes.push_back(timeMs);
    cases_.back().endMs = timeMs;
}

void TestReport::error(const std::string& text) {
    TestCase& c = cases_.back();
    c.errored = true;
    c.error = text;
}

void TestReport::appendToError(const std::string& line) {
    // Searches backwards because skip() may have added cases after the errored one. With no
    // errored case the line is dropped.
    for (auto c = cases_.rbegin(); c != cases_.rend(); ++c)
        if (c->errored) {
            c->error += "\n" + line;
            return;
        }
}

void TestReport::skip(std::string name) {
    testLines_ = true;
    TestCase& c = cases_.emplace_back();
    c.name = std::move(name);
    c.skipped = true;
}

// The first case can never be given points: before a test line this refuses, and afterwards back()
// is a later case. It stays worth 1.
bool TestReport::setPoints(int points) {
    TestCase& c = cases_.back();
    if (!testLines_ || c.pointsGiven) return false;
    c.points = points;
    c.pointsGiven = true;
    pointsLines_ = true;
    return true;
}

void TestReport::setSkippedPoints(int points) {
    TestCase& c = cases_.back();
    if (!c.skipped || c.pointsGiven) return;
    c.points = points;
    c.pointsGiven = true;
    pointsLines_ = true;
}

int TestReport::earnedPoints() const {
    int sum = 0;
    for (const TestCase* c : reported())
        if (!c->failed()) sum += c->points;
    return sum;
}

// Failed and skipped cases count here too: a passed case of 3 points and a failed one of 2 give "3
// of 5 points".
int TestReport::maxPoints() const {
    int sum = 0;
    for (const TestCase* c : reported())
        sum += c->points;
    return sum;
}

std::string TestReport::pointsLine() const {
    return std::to_string(earnedPoints()) + " of " + std::to_string(maxPoints()) + " points";
}

// The pointers lead into cases_, so a later begin() or skip() may leave them dangling. The
// condition for the first case must match firstCaseReported().
std::vector<const TestCase*> TestReport::reported() const {
    std::vector<const TestCase*> out;
    for (std::size_t i = 0; i < cases_.size(); ++i) {
        const TestCase& c = cases_[i];
        if (i == 0 && c.checks == 0 && !c.errored) continue;
        out.push_back(&c);
    }
    return out;
}

int TestReport::failedCount() const {
    const auto cases = reported();
    return static_cast<int>(
        std::count_if(cases.begin(), cases.end(), [](const TestCase* c) { return c->failed(); }));
}

// Skipped cases count as failed here: one passed, one errored and one skipped give "1 passed, 2
// failed", while junitSuite() counts the last two apart.
std::string TestReport::summary() const {
    const int failed = failedCount();
    const int passed = static_cast<int>(reported().size()) - failed;
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

namespace {

std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + xmlText(value, true) + "\"";
}

std::string attribute(const char* name, int value) {
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

} // namespace

std::string junitSuite(const std::string& suite, const std::string& className,
                       const TestReport& report) {
    const auto cases = report.reported();
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    std::string body;
    for (const TestCase* c : cases) {
        body += "    <testcase" + attribute("classname", className) + attribute("name", c->name) +
                ">\n      <properties><property name=\"points\"" + attribute("value", c->points) +
                "/></properties>";
        // The order matters: an errored case with failures counts once, as an error.
        if (c->errored) {
            ++errors;
            // The failures before the error belong to the story of the case.
            std::string text;
            for (const std::string& f : c->failures)
                text += f + "\n";
            text += c->error;
            body += "\n      <error" + attribute("message", firstLine(c->error)) + ">" +
                    xmlText(text, false) + "</error>\n    </testcase>\n";
        } else if (c->skipped) {
            ++skipped;
            body += "\n      <skipped/>\n    </testcase>\n";
        } else if (!c->failures.empty()) {
            ++failures;
            std::string text;
            for (const std::string& f : c->failures)
                text += (text.empty() ? "" : "\n") + f;
            body += "\n      <failure" + attribute("message", c->failures.front()) + ">" +
                    xmlText(text, false) + "</failure>\n    </testcase>\n";
        } else {
            body += "\n    </testcase>\n";
        }
    }
    // The body is built first because this opening tag carries its totals.
    return "  <testsuite" + attribute("name", suite) +
           attribute("tests", static_cast<int>(cases.size())) + attribute("failures", failures) +
           attribute("errors", errors) + attribute("skipped", skipped) + ">\n" + body +
           "  </testsuite>\n";
}

std::string junitLoadError(const std::string& suite, const std::string& className,
                           const std::string& message) {
    return "  <testsuite" + attribute("name", suite) + attribute("tests", 1) +
           attribute("failures", 0) + attribute("errors", 1) + attribute("skipped", 0) +
           ">\n    <testcase" + attribute("classname", className) + attribute("name", "load") +
           ">\n      <error" + attribute("message", firstLine(message)) + ">" +
           xmlText(message, false) + "</error>\n    </testcase>\n  </testsuite>\n";
}

// The suites go in as they are, so they must already be escaped XML.
std::string junitDocument(const std::string& suites) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n" + suites +
           "</testsuites>\n";
}

} // namespace zok::cli
