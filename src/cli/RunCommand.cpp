#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/Commands.h"
#include "cli/FaultOptions.h"
#include "cli/OutputFile.h"
#include "cli/RunScenario.h"
#include "cli/Script.h"
#include "core/CPUException.h"
#include "core/Ticks.h"
#include "fieldbus/BusRandom.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"

namespace zok::cli {

namespace {

// What a run without a script does: about a second of simulated time, then the outputs.
const char* const defaultScript = "pass 1000 step 1\n"
                                  "print AB0 AB1 plant.lamp0 plant.lamp1 plant.lamp2 plant.lamp3\n";

const char* const runUsage =
    "usage: zoksim-cli run PROGRAM.awl [SCRIPT|-] [--junit FILE] [--vcd FILE] [--csv FILE]\n"
    "                      [--faults FILE [--exercise N]]\n";

} // namespace

std::string firstCaseName(const std::string& script) {
    if (script == "-") return "stdin";
    if (script.empty()) return "default";
    return std::filesystem::path(script).filename().string();
}

ScenarioResult runScenario(const Scenario& s) {
    // Manual time from 0 before the plant is built, so its clock starts there too: runs repeat.
    resetClockSettings();
    manualClock = 0;
    seedBusRandom(1);

    ScenarioResult result;
    const std::string suite = !s.suite.empty()   ? s.suite
                              : s.script.empty() ? "default"
                              : s.script == "-"  ? "stdin"
                                                 : s.script;
    Simulation sim;
    PanelInputs panel(sim.target());
    sim.faults().replace(s.faults);
    try {
        sim.load(s.program);
    } catch (const CPUException& error) {
        result.exitCode = reportLoadError(s.out, s.program, error.message());
        // Some texts end in a line break of their own ("File ... not found").
        std::string message = error.message();
        if (!message.empty() && message.back() == '\n') message.pop_back();
        result.loadError = message;
        result.junitSuite = junitLoadError(suite, s.program, s.program + ": " + message);
        if (s.wantTrace) {
            const Trace none;
            result.vcd = none.vcd();
            result.csv = none.csv();
        }
        return result;
    }
    ScriptRunner runner(sim, panel, scriptFolder(s.script.empty() ? "-" : s.script), s.out, s.err);
    runner.nameFirstCase(firstCaseName(s.script));
    runner.setProgram(s.program);
    result.exitCode = runner.run(*s.input, s.input != &std::cin);
    const TestReport& report = runner.report();
    if (report.hasTestLines()) {
        std::fputs((report.summary() + "\n").c_str(), s.out);
        flushOutput(s.out);
    }
    result.stopMessage = runner.stopMessage();
    result.hasTestLines = report.hasTestLines();
    result.tests = static_cast<int>(report.reported().size());
    result.failed = report.failedCount();
    result.junitSuite = junitSuite(suite, s.program, report);
    if (s.wantTrace) {
        result.vcd = runner.trace().vcd();
        result.csv = runner.trace().csv();
    }
    return result;
}

int runCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string junit, vcd, csv, faults, exercise;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string* target = args[i] == "--junit"      ? &junit
                              : args[i] == "--vcd"      ? &vcd
                              : args[i] == "--csv"      ? &csv
                              : args[i] == "--faults"   ? &faults
                              : args[i] == "--exercise" ? &exercise
                                                        : nullptr;
        if (target == nullptr && args[i].size() > 1 && args[i][0] == '-') {
            std::fputs(runUsage, stderr);
            return BadUsage;
        }
        if (target == nullptr) {
            positional.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size() || !target->empty() || args[i + 1].empty()) {
            std::fputs(runUsage, stderr);
            return BadUsage;
        }
        *target = args[++i];
    }
    if (positional.empty() || positional.size() > 2) {
        std::fputs(runUsage, stderr);
        return BadUsage;
    }

    Scenario s;
    if (!exercise.empty() || !faults.empty()) {
        std::string problem;
        if (!readScenarioFaults(faults, exercise, {junit, vcd, csv}, s.faults, problem)) {
            std::fputs(("zoksim-cli: " + problem + "\n").c_str(), stderr);
            return BadUsage;
        }
    }
    s.program = positional[0];
    s.out = stdout;
    s.err = stderr;
    s.wantTrace = !vcd.empty() || !csv.empty();

    // The script is read before anything runs, so that a wrong name costs nothing.
    std::ifstream file;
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
    const auto write = [&](const std::string& path, const std::string& content) {
        if (path.empty()) return;
        const std::string problem = writeOutputFile(path, content);
        if (problem.empty()) return;
        std::fputs((problem + "\n").c_str(), stderr);
        code = BadUsage;
    };
    write(junit, junitDocument(result.junitSuite));
    write(vcd, result.vcd);
    write(csv, result.csv);
    return code;
}

} // namespace zok::cli
