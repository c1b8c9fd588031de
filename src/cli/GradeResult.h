#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "cli/Gradebook.h"

namespace zok::cli {

// How one graded program ended.
enum class GradeStatus { Passed, Failed, LoadError, RunError, ScriptError };

// The gradebook's and the index page's word for STATUS ("passed", "load error", ...).
const char* gradeStatusWord(GradeStatus status);

// What the worker for one program of `grade` tells the grader, written and read only here.
struct GradeResult {
    GradeStatus status = GradeStatus::RunError;
    std::string line; // the program's line of the list, after "PROGRAM: "; no line break
    CaseVerdicts verdicts;
    std::string suite; // its <testsuite> of the JUnit file; empty, or ending in a line break

    std::string encode() const;
    // Null when REPORT is none (cut short, or from another version of the worker).
    static std::optional<GradeResult> decode(std::string_view report);
};

} // namespace zok::cli
