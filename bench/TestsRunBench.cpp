#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Figures.h"
#include "app/TestsRun.h"

// What a run of the window "Prüfung" costs the thread that starts it, which is the window's and
// the live simulation's: the start of the worker process. The run itself and the reading of its
// report happen in the worker and on the run's own thread, and are waited for untimed.

namespace zok::bench {

namespace {

void TestsRunStart(benchmark::State& state) {
    TestsRun run(ZOK_CLI);
    std::mutex lock;
    std::condition_variable arrived;
    bool done = false;
    bool passed = true;
    for (auto _ : state) {
        done = false;
        run.start(ZOK_EXAMPLES "/treppenhaus/loesung.awl",
                  ZOK_EXAMPLES "/treppenhaus/bewertung.zok", [&](const TestsResult& r) {
                      std::lock_guard<std::mutex> guard(lock);
                      passed = passed && r.complete && r.points == 10;
                      done = true;
                      arrived.notify_all();
                  });
        state.PauseTiming();
        std::unique_lock<std::mutex> guard(lock);
        arrived.wait_for(guard, std::chrono::seconds(30), [&] { return done; });
        guard.unlock();
        state.ResumeTiming();
    }
    if (!passed) state.SkipWithError("the exercise's run did not report 10 of 10 points");
}
BENCHMARK(TestsRunStart)->Unit(benchmark::kMicrosecond)->Apply(figure);

} // namespace

} // namespace zok::bench
