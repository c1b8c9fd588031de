#include "cli/GradeResult.h"

namespace zok::cli {

namespace {

constexpr GradeStatus statuses[] = {GradeStatus::Passed, GradeStatus::Failed,
                                    GradeStatus::LoadError, GradeStatus::RunError,
                                    GradeStatus::ScriptError};

// The next line of TEXT, taken off it; null when no line break ends it.
std::optional<std::string_view> takeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return line;
}

// The status as one word of the report: its blanks as dashes.
std::string statusToken(GradeStatus status) {
    std::string token = gradeStatusWord(status);
    for (char& c : token)
        if (c == ' ') c = '-';
    return token;
}

} // namespace

const char* gradeStatusWord(GradeStatus status) {
    switch (status) {
    case GradeStatus::Passed:
        return "passed";
    case GradeStatus::Failed:
        return "failed";
    case GradeStatus::LoadError:
        return "load error";
    case GradeStatus::RunError:
        return "run error";
    case GradeStatus::ScriptError:
        return "script error";
    }
    return "run error";
}

// The line, the verdicts, the suite, then "status WORD" on the last line: written last, so that
// a report cut short is none.
std::string GradeResult::encode() const {
    std::string report = line + "\n" + verdicts.encode() + "\n" + suite;
    if (!report.ends_with('\n')) report += '\n';
    return report + "status " + statusToken(status) + "\n";
}

std::optional<GradeResult> GradeResult::decode(std::string_view report) {
    GradeResult result;
    if (!report.ends_with('\n')) return std::nullopt;
    report.remove_suffix(1);
    const std::size_t last = report.rfind('\n');
    if (last == std::string_view::npos) return std::nullopt;
    const std::string_view tail = report.substr(last + 1);
    report = report.substr(0, last + 1);
    bool known = false;
    for (const GradeStatus status : statuses)
        if (tail == "status " + statusToken(status)) {
            result.status = status;
            known = true;
        }
    const auto line = takeLine(report);
    const auto cases = takeLine(report);
    if (!known || !line || !cases || !CaseVerdicts::decode(*cases, result.verdicts))
        return std::nullopt;
    result.line = std::string(*line);
    result.suite = std::string(report);
    return result;
}

} // namespace zok::cli
