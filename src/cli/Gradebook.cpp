/*
 * Carries a run's verdicts from worker to grader and sets them out as a table. The worker's
 * verdicts become one line of words; the grader parses it back, counting and summing as it goes,
 * since the totals are not sent. gradebookRow lines the verdicts up with the script's cases, and
 * gradebookCsv joins the rows under a header made from those same cases.
 */
#include "cli/Gradebook.h"

#include <charconv>

namespace zok::cli {

// With firstCaseReported set, a pass worth 2 and a fail worth 3 give `cases first p2 f3`. The loop
// runs over passed, so points must hold as many entries.
std::string CaseVerdicts::encode() const {
    std::string line = "cases " + std::string(firstCaseReported ? "first" : "tests");
    for (std::size_t i = 0; i < passed.size(); ++i)
        line += std::string(" ") + (passed[i] ? "p" : "f") + std::to_string(points[i]);
    return line;
}

bool CaseVerdicts::decode(std::string_view line, CaseVerdicts& out) {
    out = CaseVerdicts();
    const auto word = [&]() {
        const std::size_t end = line.find(' ');
        const std::string_view w = line.substr(0, end);
        line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
        return w;
    };
    if (word() != "cases") return false;
    const std::string_view first = word();
    if (first != "first" && first != "tests") return false;
    out.firstCaseReported = first == "first";
    while (!line.empty()) {
        const std::string_view w = word();
        int points = 0;
        if (w.size() < 2 || (w[0] != 'p' && w[0] != 'f')) return false;
        const auto [end, ec] = std::from_chars(w.data() + 1, w.data() + w.size(), points);
        // The number must fill the word: `p2x` and a value too large for an int are both refused.
        // OUT then still holds the cases read so far, so a caller must drop it on false.
        if (ec != std::errc() || end != w.data() + w.size()) return false;
        const bool passed = w[0] == 'p';
        out.passed.push_back(passed);
        out.points.push_back(points);
        (passed ? out.passedCount : out.failedCount)++;
        if (passed) out.earned += points;
        out.maxPoints += points;
    }
    return true;
}

GradebookRow gradebookRow(const std::string& program, const std::string& status,
                          const CaseVerdicts* verdicts, const std::vector<ScriptCase>& cases) {
    GradebookRow row;
    row.program = program;
    row.status = status;
    row.cells.assign(cases.size(), 0);
    for (const ScriptCase& c : cases)
        row.maxPoints += c.points;
    // The maximum stays the sum of the script's points here; a run with verdicts replaces it with
    // its own.
    if (status == "load error" || verdicts == nullptr) {
        row.failed = static_cast<int>(cases.size());
        return row;
    }
    row.passed = verdicts->passedCount;
    row.failed = verdicts->failedCount;
    row.points = verdicts->earned;
    row.maxPoints = verdicts->maxPoints;
    // A run that stopped in the first case reports it even when the script's text gives it no
    // column: it counts, but has no cell.
    const bool firstColumn = !cases.empty() && cases.front().first;
    // Columns first, A, B against verdicts for A and B start at column 1 and leave the first cell
    // 0; columns A, B against verdicts first, A, B start at verdict 1. At most one offset is 1.
    std::size_t from = verdicts->firstCaseReported && !firstColumn ? 1 : 0;
    std::size_t column = firstColumn && !verdicts->firstCaseReported ? 1 : 0;
    for (; from < verdicts->passed.size() && column < cases.size(); ++from, ++column)
        row.cells[column] = verdicts->passed[from] ? 1 : 0;
    return row;
}

std::string csvField(std::string_view text) {
    // A spreadsheet runs a cell that begins so as a formula: a student's file name must stay
    // a name in the teacher's table.
    std::string guarded;
    // Guarding comes before quoting, so the apostrophe of `=1,2` ends up inside the quotes. The
    // guarded copy is declared outside this block because text views it until the return.
    if (!text.empty() &&
        std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        guarded = "'" + std::string(text);
        text = guarded;
    }
    const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + "\"";
}

std::string gradebookCsv(const std::vector<ScriptCase>& cases,
                         const std::vector<GradebookRow>& rows) {
    std::string csv = "program,status,passed,failed,points,max_points";
    for (const ScriptCase& c : cases)
        csv += "," + csvField(c.name);
    csv += "\r\n";
    for (const GradebookRow& row : rows) {
        csv += csvField(row.program) + "," + csvField(row.status) + "," +
               std::to_string(row.passed) + "," + std::to_string(row.failed) + "," +
               std::to_string(row.points) + "," + std::to_string(row.maxPoints);
        for (const int cell : row.cells)
            csv += "," + std::to_string(cell);
        csv += "\r\n";
    }
    return csv;
}

} // namespace zok::cli
