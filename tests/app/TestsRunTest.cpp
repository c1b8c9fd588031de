// The window "Prüfung"'s logic without a toolkit: the worker's report read back, and a run in a
// process of its own.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app/TestsRun.h"

namespace zok {
namespace {

TEST(TestsReport, CasesLinesPointsAndDiagrams) {
    const TestsResult r = parseTestsReport("status failed\n"
                                           "points 1 2 5\n"
                                           "item 1 E0.0\n"
                                           "item 0 MW0\n"
                                           "case passed 2 0 100 eins\n"
                                           "case failed 3 100 100 zwei \\\\ drei\n"
                                           "mark 100 line 7: expected A0.0=1, got 0\n"
                                           "case skipped 1 0 0 vier\n"
                                           "change 0 0 0 0\n"
                                           "change 1 0 0 0\n"
                                           "change 0 50 1 1\n"
                                           "change 1 60 300 300\n"
                                           "end\n");
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.status, "failed");
    EXPECT_EQ(r.summary(), "1 bestanden, 2 fehlgeschlagen, 2 von 5 Punkten");
    ASSERT_EQ(r.cases.size(), 3u);
    EXPECT_EQ(r.cases[1].name, "zwei \\ drei");
    EXPECT_EQ(r.cases[1].points, 3);
    EXPECT_EQ(r.cases[1].lines, (std::vector<std::string>{"line 7: expected A0.0=1, got 0"}));
    // The first case took 100 ms: its lanes step where the values changed.
    ASSERT_TRUE(r.cases[0].hasDiagram);
    const TimingLayout& d = r.cases[0].diagram;
    ASSERT_EQ(d.lanes.size(), 2u);
    EXPECT_EQ(d.lanes[0].steps[1].x, d.plotLeft + (d.plotRight - d.plotLeft) / 2);
    EXPECT_TRUE(d.marks.empty());
    // The second took no time but failed: its diagram is the instant with the mark.
    ASSERT_TRUE(r.cases[1].hasDiagram);
    ASSERT_EQ(r.cases[1].diagram.marks.size(), 1u);
    EXPECT_FALSE(r.cases[2].hasDiagram);

    // A report cut short is no result.
    EXPECT_FALSE(parseTestsReport("status passed\ncase passed 1 0 0 a\n").complete);
    EXPECT_EQ(parseTestsReport("status passed\npoints 0 1 1\ncase passed 1 0 0 a\nend\n").summary(),
              "1 bestanden, 0 fehlgeschlagen");
}

TEST(TestsRun, AWorkerThatCannotStartOrDiesIsARunError) {
    TestsRun run("/nonexistent/worker");
    std::mutex lock;
    std::condition_variable arrived;
    bool done = false;
    TestsResult got;
    run.start("p.awl", "s.zok", [&](TestsResult r) {
        std::lock_guard<std::mutex> guard(lock);
        got = std::move(r);
        done = true;
        arrived.notify_all();
    });
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(arrived.wait_for(guard, std::chrono::seconds(10), [&] { return done; }));
    EXPECT_EQ(got.status, "run error");
    EXPECT_FALSE(got.complete);
}

} // namespace
} // namespace zok
