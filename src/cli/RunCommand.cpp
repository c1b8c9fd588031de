/*
 * Carries one script run from the command line to the exit code and the report files. The command
 * first checks its words, then file clashes, then the faults, and opens the script last, so a
 * refusal at any of these leaves before the simulation exists. The run itself loads the program,
 * feeds the script to a runner and copies what the runner's report and trace hold into a result
 * that outlives them. From that result alone the JUnit, VCD, CSV and HTML outputs are written, and
 * a failed one changes the exit code.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FaultOptions.h"
#include "cli/FileClashes.h"
#include "cli/HtmlReport.h"
#include "cli/OutputFile.h"
#include "cli/RunScenario.h"
#include "cli/Script.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"

namespace zok::cli {

namespace {

// What a run without a script does: about a second of simulated time, then the outputs.
const char* const defaultScript = "pass 1000 step 1\n"
                                  "print AB0 AB1 plant.lamp0 plant.lamp1 plant.lamp2 plant.lamp3\n";

const char* const runUsage =
    "usage: zoksim-cli run PROGRAM.awl [SCRIPT|-] [--junit FILE] [--vcd FILE] [--csv FILE]\n"
    "                      [--faults FILE [--exercise N]] [--html FILE]\n";

} // namespace

// Drops the folder: "scripts/lamp.txt" gives "lamp.txt", while the suite name in runScenario keeps
// the script's path as given.
std::string firstCaseName(const std::string& script) {
    if (script == "-") return "stdin";
    if (script.empty()) return "default";
    return std::filesystem::path(script).filename().string();
}

// A program that does not load returns early, with the input still unread and no cases in the
// result. Otherwise the runner works through the whole input, and its findings are copied out
// before it goes out of scope.
ScenarioResult runScenario(const Scenario& s) {
    // Manual time from 0 before the plant is built, so its clock starts there too, and the
    // bus's first seed (1): runs repeat.
    Clock start;
    start.manualClock = 0;

    ScenarioResult result;
    // A suite name set by the caller wins; without one, "" becomes "default", "-" becomes "stdin"
    // and a path stays whole.
    const std::string suite = !s.suite.empty()   ? s.suite
                              : s.script.empty() ? "default"
                              : s.script == "-"  ? "stdin"
                                                 : s.script;
    Simulation sim(start);
    PanelInputs panel(sim.target());
    sim.faults().replace(s.faults);
    try {
        sim.load(s.program);
    } catch (const CPUException& error) {
        std::string message = error.message(s.language);
        result.exitCode = reportLoadError(s.out, s.program, message, s.language);
        // Some texts end in a line break of their own ("File ... not found").
        if (!message.empty() && message.back() == '\n') message.pop_back();
        // Kept without the final line break because it goes on into single-line texts such as the
        // HTML heading; reportLoadError above has already had the message in its full form.
        result.loadError = message;
        result.junitSuite = junitLoadError(suite, s.program, s.program + ": " + message);
        // The result needs a finished trace even when nothing ran, since the caller goes on to
        // write the VCD and CSV files from it.
        Trace none;
        none.spoolFor(s.csvPath, s.vcdPath);
        // Changes can be wanted without a page; "-" then takes the place of the missing page path.
        // The runner's trace below makes the same choice.
        if (!s.htmlPath.empty() || s.keepChanges)
            none.spoolChangesFor(s.htmlPath.empty() ? "-" : s.htmlPath);
        result.trace = none.finish();
        return result;
    }
    // The built-in script has no folder, so it is passed as "-", for which scriptFolder returns
    // "". Relative paths on `load` lines are then used as they stand.
    ScriptRunner runner(sim, panel, scriptFolder(s.script.empty() ? "-" : s.script), s.out, s.err);
    runner.trace().spoolFor(s.csvPath, s.vcdPath);
    if (!s.htmlPath.empty() || s.keepChanges)
        runner.trace().spoolChangesFor(s.htmlPath.empty() ? "-" : s.htmlPath);
    runner.nameFirstCase(firstCaseName(s.script));
    runner.setProgram(s.program);
    runner.setFileClashes(s.files);
    runner.setLanguage(s.language);
    // Only std::cin is not read ahead: someone may be typing, and waiting for the end of the input
    // would hold back every answer.
    result.exitCode = runner.run(*s.input, s.input != &std::cin);
    const TestReport& report = runner.report();
    if (report.hasPoints()) std::fputs((report.pointsLine() + "\n").c_str(), s.out);
    if (report.hasTestLines()) {
        std::fputs((report.summary() + "\n").c_str(), s.out);
        flushOutput(s.out);
    }
    result.stopMessage = runner.stopMessage();
    result.tests = static_cast<int>(report.reported().size());
    result.failed = report.failedCount();
    result.hasPoints = report.hasPoints();
    result.points = report.earnedPoints();
    result.maxPoints = report.maxPoints();
    // Copied by value: the pointers lead to cases of the runner's report, which ends with this
    // function.
    for (const TestCase* c : report.reported())
        result.cases.push_back(*c);
    result.firstCaseReported = report.firstCaseReported();
    result.endMs = sim.clock().currentTicks();
    result.junitSuite = junitSuite(suite, s.program, report);
    result.trace = runner.trace().finish();
    return result;
}

// A load error comes before the script's stop message and gets the program's name in front, as in
// "a.awl: REASON". At most one of the two is set by runScenario.
std::string writeHtmlReport(const std::string& path, const Scenario& s, const ScenarioResult& r) {
    ReportHeading heading;
    heading.program = s.program;
    heading.script = s.script.empty() ? "default" : s.script == "-" ? "stdin" : s.script;
    heading.status = runStatus(r);
    heading.message = !r.loadError.empty() ? s.program + ": " + r.loadError : r.stopMessage;
    return writeOutputFile(path, htmlRunPage(heading, r));
}

// Returns the run's own code, or BadUsage when the arguments, an input or an output fail. Inputs
// are registered before outputs so that each output can be held against them.
int runCommand(const std::vector<std::string>& args, Language language) {
    CommandLine line;
    if (!parseCommandLine(args, {"--junit", "--vcd", "--csv", "--html", "--faults", "--exercise"},
                          line) ||
        line.operands.empty() || line.operands.size() > 2) {
        std::fputs(runUsage, stderr);
        return BadUsage;
    }
    const std::vector<std::string>& positional = line.operands;
    // A missing option and one given as "" look the same from here on: both count as not wanted.
    const auto option = [&](const char* name) {
        const std::string* value = line.value(name);
        return value ? *value : std::string();
    };
    const std::string junit = option("--junit"), vcd = option("--vcd"), csv = option("--csv"),
                      html = option("--html");
    const std::string faults = option("--faults"), exercise = option("--exercise");

    // No output may land on an input: found before anything runs, nothing is written.
    FileClashes files;
    for (const std::string& input : positional)
        files.addInput(input);
    if (!faults.empty()) files.addInput(faults);
    for (const auto& [name, path] : line.options) {
        // --faults is already registered as an input, and --exercise takes a number, not a file.
        if (name == "--faults" || name == "--exercise") continue;
        const std::string refusal = files.addOutput(name, path);
        if (refusal.empty()) continue;
        std::fprintf(stderr, "zoksim-cli: %s\n", refusal.c_str());
        return BadUsage;
    }

    Scenario s;
    if (!exercise.empty() || !faults.empty()) {
        std::string problem;
        if (!readScenarioFaults(faults, exercise, s.faults, problem)) {
            std::fputs(("zoksim-cli: " + problem + "\n").c_str(), stderr);
            return BadUsage;
        }
    }
    s.program = positional[0];
    s.out = stdout;
    s.err = stderr;
    s.files = &files;
    s.csvPath = csv;
    s.vcdPath = vcd;
    s.language = language;
    s.htmlPath = html;

    // The script is read before anything runs, so that a wrong name costs nothing.
    std::ifstream file;
    // Both streams live in this function because the scenario only points to the one in use; they
    // must last until runScenario returns.
    std::istringstream builtIn;
    s.input = &builtIn;
    if (positional.size() == 2) {
        s.script = positional[1];
        if (s.script == "-") {
            s.input = &std::cin;
        } else {
            std::error_code ec;
            // A folder opens like a file and reads as empty: it would pass as a script.
            errno = std::filesystem::is_directory(s.script, ec) ? EISDIR : 0;
            if (errno == 0) file.open(s.script, std::ios::binary);
            if (!file.is_open()) {
                std::fprintf(stderr, "zoksim-cli: cannot open script '%s': %s\n", s.script.c_str(),
                             std::strerror(errno != 0 ? errno : ENOENT));
                return BadUsage;
            }
            s.input = &file;
        }
    } else {
        builtIn.str(defaultScript);
    }

    const ScenarioResult result = runScenario(s);
    int code = result.exitCode;
    const auto report = [&](const std::string& problem) {
        if (problem.empty()) return;
        std::fputs((problem + "\n").c_str(), stderr);
        // An output that cannot be written outranks the run's code, so a run that ended with 1 for
        // a failed expectation exits with BadUsage. Nothing is thrown or returned here, so the
        // outputs that follow are still tried.
        code = BadUsage;
    };
    if (!junit.empty()) report(writeOutputFile(junit, junitDocument(result.junitSuite)));
    if (!vcd.empty()) report(result.trace.writeVcd(vcd));
    if (!csv.empty()) report(result.trace.writeCsv(csv));
    if (!html.empty()) report(writeHtmlReport(html, s, result));
    return code;
}

} // namespace zok::cli
