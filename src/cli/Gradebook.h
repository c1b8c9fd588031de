#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "cli/Script.h"

namespace zok::cli {

// One program's line of a gradebook.
struct GradebookRow {
    std::string program; // as given
    std::string status;  // passed, failed, load error, run error, script error
    int passed = 0;
    int failed = 0;
    int points = 0;
    int maxPoints = 0;
    std::vector<int> cells; // per case of the script: 1 passed, 0 not
};

// What a graded run tells of its cases: per reported case whether it passed and its points, in
// the script's order, and whether the first is the one before the first `test` line.
struct CaseVerdicts {
    bool firstCaseReported = false;
    std::vector<bool> passed;
    std::vector<int> points;
    int passedCount = 0;
    int failedCount = 0;
    int earned = 0;
    int maxPoints = 0;

    // One line of words ("cases ..."), for a worker's report, and back; false when LINE is none.
    std::string encode() const;
    static bool decode(std::string_view line, CaseVerdicts& out);
};

// The row of a program from its status and its run's verdicts, against the script's CASES. A
// program that did not load (or whose run gave no verdicts) has 0 everywhere and all its
// cases failed; any other row counts as its run counted, with the cases the run did not reach
// 0.
GradebookRow gradebookRow(const std::string& program, const std::string& status,
                          const CaseVerdicts* verdicts, const std::vector<ScriptCase>& cases);

// The whole gradebook as RFC 4180 writes it (CRLF, fields quoted where they must be): a header
// `program,status,passed,failed,points,max_points,CASE...`, then the rows in the order given.
std::string gradebookCsv(const std::vector<ScriptCase>& cases,
                         const std::vector<GradebookRow>& rows);

// One field: quoted when it holds a comma, a quote, a line break or a leading or trailing
// blank; quotes inside doubled. A text that a spreadsheet would take for a formula (it begins
// with = + - @, a tab or a carriage return) gets a leading apostrophe.
std::string csvField(std::string_view text);

} // namespace zok::cli
