#pragma once
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "views/TimingDiagram.h"

namespace zok {

// One case of a test script as the window "Prüfung" shows it.
struct TestsCase {
    std::string name;
    std::string result; // passed, failed, error, skipped
    int points = 1;
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
    std::vector<std::string> lines; // its failure lines, then its error
    bool hasDiagram = false;        // the traced items over the case's time
    TimingLayout diagram;
    bool passed() const { return result == "passed"; }
};

struct TestsResult {
    bool complete = false; // the worker reported to its end
    std::string status;    // passed, failed, load error, run error, script error
    std::string message;   // what stopped the run, if anything
    bool hasPoints = false;
    int points = 0;
    int maxPoints = 0;
    std::vector<TestsCase> cases;
    // "2 bestanden, 1 fehlgeschlagen, 3 von 5 Punkten"
    std::string summary() const;
};

// Reads a test worker's report (zoksim-cli __tests) and draws each case's diagram.
TestsResult parseTestsReport(std::string_view text);

// Runs a script against a program in a process of its own: the live simulation's clock and
// random source are the process's, so a run beside it must not share them, and a program that
// brings its run down takes only that process with it.
class TestsRun {
public:
    // WORKER is the executable that knows `__tests` (zoksim itself, or zoksim-cli).
    explicit TestsRun(std::string worker) : worker_(std::move(worker)) {}
    ~TestsRun() { stop(); }
    TestsRun(const TestsRun&) = delete;
    TestsRun& operator=(const TestsRun&) = delete;

    // Starts a run; one under way is stopped first and reports nothing. DONE is called with
    // the result on a thread of the run's own.
    void start(const std::string& program, const std::string& script,
               std::function<void(TestsResult)> done);
    void stop();

private:
    std::string worker_;
    std::thread thread_;
    std::mutex lock_;
    pid_t pid_ = -1;
    std::atomic<bool> stopped_{false};
};

} // namespace zok
