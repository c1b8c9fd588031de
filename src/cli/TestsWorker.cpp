#include <cstdio>
#include <fstream>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/HtmlReport.h"
#include "cli/OutputFile.h"
#include "cli/RunScenario.h"

namespace zok::cli {

namespace {

// A text on one line of the report: line breaks and backslashes escaped.
std::string field(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace

// The tests of the desktop's window "Prüfung", run in a process of their own so that a program
// that runs away or crashes costs only this run, never the live simulation. Writes on standard
// output one record per line (see app/TestsRun): the status, the points, the traced items, each
// case with its lines and marks, then every change of the traced values.
int testsWorkerCommand(const std::vector<std::string>& args, Language language) {
    CommandLine words;
    if (!parseCommandLine(args, {}, words) || words.operands.size() != 2) return BadUsage;
    std::ifstream file(words.operands[1], std::ios::binary);
    if (!file.is_open()) {
        std::printf("status script error\nmessage cannot open the script\n");
        return BadUsage;
    }
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) return RunFailed;
    Scenario s;
    s.program = words.operands[0];
    s.script = words.operands[1];
    s.input = &file;
    s.out = sink;
    s.err = sink;
    s.keepChanges = true;
    s.language = language;
    const ScenarioResult r = runScenario(s);
    std::fclose(sink);

    std::string out = "status " + runStatus(r) + "\n";
    const std::string message =
        !r.loadError.empty() ? s.program + ": " + r.loadError : r.stopMessage;
    if (!message.empty()) out += "message " + field(message) + "\n";
    out += "points " + std::to_string(r.hasPoints ? 1 : 0) + " " + std::to_string(r.points) + " " +
           std::to_string(r.maxPoints) + "\n";
    for (std::size_t i = 0; i < r.trace.names().size(); ++i)
        out += "item " + std::to_string(r.trace.isBit(i) ? 1 : 0) + " " +
               field(r.trace.names()[i]) + "\n";
    for (const TestCase& c : r.cases) {
        const char* result = c.errored            ? "error"
                             : c.skipped          ? "skipped"
                             : c.failures.empty() ? "passed"
                                                  : "failed";
        out += std::string("case ") + result + " " + std::to_string(c.points) + " " +
               std::to_string(c.startMs) + " " + std::to_string(c.endMs) + " " + field(c.name) +
               "\n";
        for (std::size_t f = 0; f < c.failures.size(); ++f)
            out += "mark " + std::to_string(c.failureTimes[f]) + " " + field(c.failures[f]) + "\n";
        if (c.errored) out += "line " + field(c.error) + "\n";
    }
    std::fputs(out.c_str(), stdout);
    r.trace.readChanges(
        [](std::size_t item, std::uint32_t time, double value, std::string_view text) {
            std::printf("change %zu %u %.17g %.*s\n", item, time, value,
                        static_cast<int>(text.size()), text.data());
        });
    std::fputs("end\n", stdout);
    flushOutput(stdout);
    return r.exitCode;
}

} // namespace zok::cli
