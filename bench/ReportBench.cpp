#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Figures.h"
#include "cli/HtmlReport.h"
#include "cli/RunScenario.h"

// What the gradebook and the report pages cost: a class graded with and without them, and the
// report of a long trace drawn.

namespace zok::bench {

namespace {

namespace fs = std::filesystem;

// A class of submissions: a seeded mix of the exercise's right and wrong solutions and of
// other examples, against the exercise's script with its points and its trace.
void GradeClass(benchmark::State& state) {
    const bool reports = state.range(0) != 0;
    const long long count = scaled(1000);
    const ScratchFolder dir("zok-report-bench-");
    const fs::path exercise = fs::path(ZOK_EXAMPLES) / "treppenhaus";
    const std::vector<fs::path> sources = {exercise / "loesung.awl", exercise / "falsch.awl",
                                           fs::path(ZOK_EXAMPLES) / "zeitglied.awl",
                                           fs::path(ZOK_EXAMPLES) / "lauflicht.awl"};
    std::mt19937 random(30);
    std::string programs;
    for (long long i = 0; i < count; ++i) {
        const std::string name = "p" + std::to_string(i) + ".awl";
        fs::copy_file(sources[random() % sources.size()], dir.path / name);
        programs += " " + name;
    }
    fs::copy_file(exercise / "bewertung.zok", dir.path / "bewertung.zok");
    const std::string command =
        "cd '" + dir.path.string() + "' && '" ZOK_CLI "' grade bewertung.zok" + programs +
        (reports ? " --csv noten.csv --html bericht" : "") + " >/dev/null 2>&1";
    for (auto _ : state) {
        const int status = std::system(command.c_str());
        if (status == -1) state.SkipWithError("cannot run zoksim-cli");
    }
    state.counters["programs"] = static_cast<double>(count);
    state.counters["per_program"] = perUnit(static_cast<double>(count));
}
BENCHMARK(GradeClass)
    ->ArgName("reports")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(figure);

// A run of 10,000 passes that traces eight items, the switches toggled at seeded random
// passes; the figure is drawing its report page (the diagram from the spooled changes, the
// page around it), the page's size a counter.
void ReportOfALongTrace(benchmark::State& state) {
    const long long passes = scaled(10000);
    std::mt19937 random(30);
    std::string script = "trace E0.0 E0.1 E0.2 A0.0 A0.1 MB0 MW2 T37\ntest lang\npoints 5\n";
    for (long long i = 0; i < passes; ++i) {
        if (random() % 4 == 0)
            script += "switch " + std::to_string(random() % 3) + " " +
                      std::to_string(random() % 2) + "\n";
        script += "pass 1 step 1\n";
    }
    script += "expect A0.0 1\n";
    const ScratchFolder dir("zok-report-bench-");
    std::ofstream(dir.path / "s.zok") << script;
    std::ifstream in(dir.path / "s.zok", std::ios::binary);
    cli::Scenario s;
    s.program = ZOK_EXAMPLES "/zeitglied.awl";
    s.script = (dir.path / "s.zok").string();
    s.input = &in;
    std::FILE* sink = std::fopen("/dev/null", "w");
    s.out = sink;
    s.err = sink;
    s.htmlPath = (dir.path / "r.html").string();
    const cli::ScenarioResult r = cli::runScenario(s);
    std::fclose(sink);
    if (!r.loadError.empty()) {
        state.SkipWithError(r.loadError.c_str());
        return;
    }
    const cli::ReportHeading heading{s.program, s.script, cli::runStatus(r), r.stopMessage};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string page = cli::htmlRunPage(heading, r);
        bytes = page.size();
        benchmark::DoNotOptimize(page.data());
    }
    state.counters["page_bytes"] = static_cast<double>(bytes);
    state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK(ReportOfALongTrace)->Unit(benchmark::kMillisecond)->Apply(figure);

} // namespace

} // namespace zok::bench
