#include "cli/TestReport.h"

#include <algorithm>
#include <cstdint>

namespace zok::cli {

TestReport::TestReport(std::string firstCase) {
    cases_.emplace_back().name = std::move(firstCase);
}

void TestReport::begin(std::string name) {
    testLines_ = true;
    cases_.emplace_back().name = std::move(name);
}

void TestReport::fail(std::string line) {
    cases_.back().failures.push_back(std::move(line));
}

void TestReport::error(const std::string& text) {
    TestCase& c = cases_.back();
    c.errored = true;
    c.error = text;
}

void TestReport::appendToError(const std::string& line) {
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

std::string TestReport::summary() const {
    const int failed = failedCount();
    const int passed = static_cast<int>(reported().size()) - failed;
    return std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
}

namespace {

// The length of a valid UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and numbers beyond Unicode are not characters.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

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

std::string xmlText(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const char c = text[0];
        const std::size_t n = utf8Length(text);
        if (n == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
            text.remove_prefix(1);
            continue;
        }
        if (n > 1) {
            out.append(text.substr(0, n));
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"' && inAttribute) {
            out += "&quot;";
        } else if ((c == '\n' || c == '\t' || c == '\r') && inAttribute) {
            out += c == '\n' ? "&#10;" : c == '\t' ? "&#9;" : "&#13;";
        } else if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r') {
            out += "\xEF\xBF\xBD"; // XML 1.0 has no way to write these
        } else {
            out += c;
        }
        text.remove_prefix(n);
    }
    return out;
}

std::string junitSuite(const std::string& suite, const std::string& className,
                       const TestReport& report) {
    const auto cases = report.reported();
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    std::string body;
    for (const TestCase* c : cases) {
        body += "    <testcase" + attribute("classname", className) + attribute("name", c->name);
        if (c->errored) {
            ++errors;
            // The failures before the error belong to the story of the case.
            std::string text;
            for (const std::string& f : c->failures)
                text += f + "\n";
            text += c->error;
            body += ">\n      <error" + attribute("message", firstLine(c->error)) + ">" +
                    xmlText(text, false) + "</error>\n    </testcase>\n";
        } else if (c->skipped) {
            ++skipped;
            body += ">\n      <skipped/>\n    </testcase>\n";
        } else if (!c->failures.empty()) {
            ++failures;
            std::string text;
            for (const std::string& f : c->failures)
                text += (text.empty() ? "" : "\n") + f;
            body += ">\n      <failure" + attribute("message", c->failures.front()) + ">" +
                    xmlText(text, false) + "</failure>\n    </testcase>\n";
        } else {
            body += "/>\n";
        }
    }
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

std::string junitDocument(const std::string& suites) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites>\n" + suites +
           "</testsuites>\n";
}

} // namespace zok::cli
