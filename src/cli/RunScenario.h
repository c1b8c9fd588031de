#pragma once
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "sim/FaultTable.h"

#include "cli/TestReport.h"
#include "cli/Trace.h"
#include "core/Language.h"

namespace zok::cli {

class FileClashes;

// One run of a script against a program, as `run` and each program of `grade` do it.
struct Scenario {
    std::string program;
    std::string script; // as given: a path, "-" for standard input, "" for the built-in one
    std::string suite;  // the JUnit suite's name; empty: the script's
    std::istream* input = nullptr;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // The command's inputs and outputs, for the files a script line reads or writes; may be null.
    FileClashes* files = nullptr;
    // Where the trace goes (empty: not wanted); its rows are spooled as the run goes.
    std::string csvPath;
    std::string vcdPath;
    std::vector<Fault> faults;            // set before the program loads
    Language language = Language::German; // of the system's messages and words
    std::string htmlPath;                 // a report page with the trace's diagrams
    bool keepChanges = false;             // the trace's changes for diagrams, without a page
};

struct ScenarioResult {
    int exitCode = 0;
    std::string loadError;   // the system's message when the program did not load
    std::string stopMessage; // what stopped the script (see ScriptRunner::stopMessage)
    int tests = 0;
    int failed = 0;
    bool hasPoints = false;
    int points = 0;                 // X: of the passed cases
    int maxPoints = 0;              // Y: of every reported case
    std::vector<TestCase> cases;    // the reported ones, in the script's order
    bool firstCaseReported = false; // cases begins with the one before the first `test` line
    std::uint32_t endMs = 0;        // the clock at the end
    std::string junitSuite;         // the run's <testsuite>
    TraceOutput trace;
};

ScenarioResult runScenario(const Scenario& s);

// The report page of a finished run at PATH, whole or not at all; "" or the line for stderr.
std::string writeHtmlReport(const std::string& path, const Scenario& s, const ScenarioResult& r);

// The case of the checks before the first `test` line: the script's file name.
std::string firstCaseName(const std::string& script);

} // namespace zok::cli
