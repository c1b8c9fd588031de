#pragma once
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

namespace zok {
class PanelInputs;
class Simulation;
} // namespace zok

namespace zok::cli {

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
    // exit code.
    int run(std::istream& script);

    // One line; false if the script must stop. exitCode() tells why.
    bool runLine(int number, const std::string& line);
    int exitCode() const noexcept { return exitCode_; }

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

    void advanceClock(long long ms, long long times = 1);
    void lineOut(const std::string& text);

    Simulation& sim_;
    PanelInputs& panel_;
    std::string baseDir_;
    std::FILE* out_;
    std::FILE* err_;
    int line_ = 0;
    int exitCode_ = 0;
};

// Where a script's relative `load` paths start: the script's folder, or "" for standard input.
std::string scriptFolder(const std::string& scriptPath);

} // namespace zok::cli
