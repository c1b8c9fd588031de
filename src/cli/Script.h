#pragma once
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "cli/TestReport.h"
#include "cli/Trace.h"
#include "core/Language.h"

namespace zok {
class PanelInputs;
class Simulation;
} // namespace zok

namespace zok::cli {

class FileClashes;

// Runs a scenario script against a simulation, one line at a time, the way a user at the
// window would: single steps, the clock menu, the panel's inputs. Results (print, view,
// failed expectations, run and load errors) go to `out`; lines that cannot be carried out
// go to `err`.
class ScriptRunner {
public:
    // Relative `load` paths are taken from `baseDir` (empty: the working folder).
    ScriptRunner(Simulation& sim, PanelInputs& panel, std::string baseDir, std::FILE* out,
                 std::FILE* err);

    // Runs every line to the end or to the first line that stops the script; returns the
    // exit code. Lines are read one at a time; with lookAhead a stream that can be read twice
    // (a file) is read once ahead for what later lines need; without, or when it cannot be,
    // each line runs as it arrives (standard input).
    int run(std::istream& in, bool lookAhead = true);

    // One line; false if the script must stop. exitCode() tells why.
    bool runLine(int number, const std::string& text);
    int exitCode() const noexcept { return exitCode_; }

    // The checks before the first `test` line form a case of this name.
    void nameFirstCase(std::string name) { report_ = TestReport(std::move(name)); }
    const TestReport& report() const noexcept { return report_; }
    TestReport& report() noexcept { return report_; }
    Trace& trace() noexcept { return trace_; }
    // The system's message of the error that stopped the run (exit codes 1 and 3), or of the
    // bad line (exit code 2) with its "line L: ".
    const std::string& stopMessage() const noexcept { return stopMessage_; }
    // The program's path as given, for the place of a run error.
    void setProgram(std::string path) { program_ = std::move(path); }
    // The command's inputs and outputs: a `load` or `ladder` line that would write over one is
    // a bad line. Null: no check.
    void setFileClashes(FileClashes* files) { files_ = files; }
    // The language of the system's messages and words in what the run prints.
    void setLanguage(Language language) { language_ = language; }

private:
    using Words = std::vector<std::string>;
    void dispatch(const Words& words);

    void pass(const Words& w);
    void advance(const Words& w);
    void clock(const Words& w);
    void setSlowdown(const Words& w);
    void seed(const Words& w);
    void reset(const Words& w);
    void load(const Words& w);
    void setSwitch(const Words& w);
    void setButton(const Words& w);
    void setEinLS(const Words& w);
    void joystick(const Words& w);
    void area(const Words& w);
    void workpiece(const Words& w);
    void move(const Words& w);
    void poke(const Words& w);
    void print(const Words& w);
    void expect(const Words& w);
    void view(const Words& w);
    void test(const Words& w);
    void points(const Words& w);
    void wait(const Words& w);
    void addTrace(const Words& w);
    void force(const Words& w);
    void unforce(const Words& w);
    void ladder(const Words& w);
    void fault(const Words& w);
    void clearFault(const Words& w);

    // Raises unless the manual clock may go ms forward, times times; moves nothing.
    void checkClockAdvance(long long ms, long long times = 1);
    // One pass of `ms` ms, recorded in the trace.
    void step(long long ms);
    void lineOut(const std::string& text);
    // A failed expectation or wait: printed, counted in its case, exit code 1.
    void failed(const std::string& line);

    Simulation& sim_;
    PanelInputs& panel_;
    std::string baseDir_;
    std::FILE* out_;
    std::FILE* err_;
    int line_ = 0;
    int exitCode_ = 0;
    std::string lineText_; // the current line from its first word to its last
    std::string stopMessage_;
    TestReport report_;
    Trace trace_;
    std::string program_;
    FileClashes* files_ = nullptr;
    // A ladder command shows the power flow of the last pass: from the start until the last
    // ladder line of a script read ahead the CPU records it, and only then.
    int laddersDue_ = 0;
    Language language_ = Language::German;
};

// A case as the script's text names it, for a gradebook's columns.
struct ScriptCase {
    std::string name;
    int points = 1;
    bool first = false; // the case of the checks before the first `test` line
};
// The cases a run that reached every line would report: the first one (named FIRSTCASE) when an
// `expect` or `wait` comes before the first `test` line, then one per `test` line, each with
// the points its `points` line gives (1 without one, or with one that would be refused).
// Reads up to the end or to the first line that cannot be a script line.
std::vector<ScriptCase> scriptCases(std::istream& in, const std::string& firstCase);

// Where a script's relative `load` paths start: the script's folder, or "" for standard input.
std::string scriptFolder(const std::string& scriptPath);

} // namespace zok::cli
