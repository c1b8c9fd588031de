#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/Script.h"
#include "core/Clock.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"
#include "support/AllocationCounter.h"

namespace zok {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> examplePrograms() {
    std::vector<fs::path> programs;
    for (const auto& entry : fs::directory_iterator(ZOK_EXAMPLES))
        if (entry.path().extension() == ".awl") programs.push_back(entry.path());
    std::sort(programs.begin(), programs.end());
    return programs;
}

// One whole life of an example as `zoksim-cli run` gives it: a fresh machine, the program
// loaded, its scenario run, everything torn down. Returns the script's exit code.
int runExample(const fs::path& program) {
    Clock start;
    start.manualClock = 0;
    Simulation sim(start);
    PanelInputs panel(sim.target());
    sim.load(program.string());
    std::ifstream script(fs::path(program).replace_extension(".zok"), std::ios::binary);
    if (!script) return -1;
    std::FILE* sink = std::fopen("/dev/null", "w");
    cli::ScriptRunner runner(sim, panel, program.parent_path().string(), sink, sink);
    const int code = runner.run(script);
    std::fclose(sink);
    return code;
}

// Blocks, not bytes: malloc may hand out a larger chunk for the same request.
std::size_t heapInUse() {
    return test::heapCounts().liveBlocks;
}

TEST(ExampleCycle, EveryExampleLoadsRunsAndUnloadsRepeatedlyWithoutLeaking) {
    const std::vector<fs::path> programs = examplePrograms();
    ASSERT_FALSE(programs.empty());
    for (const fs::path& program : programs) {
        SCOPED_TRACE(program.filename().string());
        ASSERT_EQ(runExample(program), 0);
        const std::size_t before = heapInUse();
        for (int i = 0; i < 5; ++i)
            ASSERT_EQ(runExample(program), 0);
        EXPECT_EQ(heapInUse(), before);

        // Loading again and again into one machine replaces the program each time.
        Simulation sim;
        sim.load(program.string());
        const std::size_t loaded = heapInUse();
        for (int i = 0; i < 5; ++i) {
            sim.load(program.string());
            for (int step = 0; step < 50; ++step)
                sim.singleStep();
        }
        EXPECT_EQ(heapInUse(), loaded);
    }
}

} // namespace
} // namespace zok
