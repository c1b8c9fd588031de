/*
 * Checks that a grade result survives its text form: encode() writes the line, cases, suite and
 * status, and decode() must give them back or return nothing. One test sends a filled result
 * through both for the listed statuses, the other feeds decode() damaged reports. The tests build
 * their own results and share no state.
 */
#include <gtest/gtest.h>

#include <string>

#include "cli/GradeResult.h"

namespace {

using zok::cli::GradeResult;
using zok::cli::GradeStatus;

TEST(GradeResult, EveryStatusComesBackWithItsLineCasesAndSuite) {
    for (const GradeStatus status :
         {GradeStatus::Passed, GradeStatus::Failed, GradeStatus::LoadError, GradeStatus::RunError,
          GradeStatus::ScriptError}) {
        GradeResult sent;
        sent.status = status;
        // A line that begins with another status's word must not decide the status.
        sent.line = "passed (2 tests)";
        sent.verdicts.firstCaseReported = true;
        sent.verdicts.passed = {true, false};
        sent.verdicts.points = {3, 2};
        sent.suite = "<testsuite name=\"a\">\n  <testcase/>\n</testsuite>\n";
        const auto got = GradeResult::decode(sent.encode());
        ASSERT_TRUE(got.has_value()) << zok::cli::gradeStatusWord(status);
        EXPECT_EQ(got->status, status);
        EXPECT_EQ(got->line, sent.line);
        EXPECT_EQ(got->suite, sent.suite);
        EXPECT_TRUE(got->verdicts.firstCaseReported);
        EXPECT_EQ(got->verdicts.passed, sent.verdicts.passed);
        // The sent result never sets these sums; decode() must supply them. Cases and points pair
        // up by index: the passed case earns 3, and 3 + 2 makes the maximum 5.
        EXPECT_EQ(got->verdicts.earned, 3);
        EXPECT_EQ(got->verdicts.maxPoints, 5);
    }
}

TEST(GradeResult, AReportCutShortOrOfAnotherShapeIsNone) {
    GradeResult sent;
    sent.status = GradeStatus::Passed;
    sent.line = "passed (1 tests)";
    sent.verdicts.passed = {true};
    sent.verdicts.points = {1};
    const std::string whole = sent.encode();
    // The first four reports are cut at different places, down to the loss of the very last byte.
    // The other three are whole lines with an unknown status word, a wrong cases line or no
    // verdict line.
    for (const std::string& report :
         {std::string(), whole.substr(0, whole.find('\n') + 1),
          whole.substr(0, whole.rfind("status")), whole.substr(0, whole.size() - 1),
          std::string("passed (1 tests)\ncases tests p1\nstatus passed-ish\n"),
          std::string("passed (1 tests)\nno cases\nstatus passed\n"),
          std::string("cases tests p1\nstatus passed\n")})
        EXPECT_FALSE(GradeResult::decode(report).has_value()) << report;
}

} // namespace
