#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Figures.h"
#include "ProgramText.h"
#include "cli/LspServer.h"
#include "edit/Diagnostics.h"
#include "edit/EditorQueries.h"
#include "edit/ProgramDocument.h"
#include "support/AllocationCounter.h"

namespace zok::bench {

namespace {

// A random mix of rungs of about `lines` lines in all (network lines included).
std::string programOfLines(int lines) {
    const std::string probe = randomRungs(lines, 27);
    const auto probeLines = std::count(probe.begin(), probe.end(), '\n');
    return randomRungs(static_cast<int>(double(lines) * lines / double(probeLines)), 27);
}

// A changed text as an editor hands it over: the document built again, then its
// diagnostics and warnings.
void EditDiagnostics(benchmark::State& state) {
    std::string text = programOfLines(static_cast<int>(state.range(0)));
    std::size_t flips = 0;
    for (auto _ : state) {
        // One byte of a comment-free line changed each time: E0.0 <-> E0.1 somewhere.
        const std::size_t at = text.find("E0.", (flips * 7919) % text.size());
        if (at != std::string::npos) text[at + 3] = text[at + 3] == '0' ? '1' : '0';
        ++flips;
        const edit::ProgramDocument document(text);
        benchmark::DoNotOptimize(edit::programDiagnostics(document));
    }
    state.counters["lines"] = double(std::count(text.begin(), text.end(), '\n'));
    state.counters["per_line"] = perUnit(double(state.range(0)));
}
BENCHMARK(EditDiagnostics)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Apply(figure);

// Completion at a line's start and hover on an operand of a 10,000-line document; the
// memory the open document keeps.
void EditCompletionAndHover(benchmark::State& state) {
    const std::string text = programOfLines(10000);
    const test::HeapCounts before = test::heapCounts();
    const auto document = std::make_unique<edit::ProgramDocument>(text);
    const test::HeapCounts after = test::heapCounts();
    state.counters["document_MB"] = double(after.liveBytes - before.liveBytes) / 1e6;
    const int line = document->instructions()[2000].line;
    const std::size_t lineStart = document->lines().lineStart(line);
    const std::size_t operand =
        document->tokens()[document->instructions()[2000].operands[0].token].start;
    for (auto _ : state) {
        benchmark::DoNotOptimize(edit::completionAt(*document, lineStart));
        benchmark::DoNotOptimize(edit::hoverAt(*document, operand));
    }
}
BENCHMARK(EditCompletionAndHover)->Unit(benchmark::kMicrosecond)->Apply(figure);

// The language server's round trip: an incremental didChange of a 10,000-line document in,
// its publishDiagnostics out.
void LspDidChangeRoundTrip(benchmark::State& state) {
    std::string published;
    cli::LspServer server([&](const std::string& body) { published = body; });
    server.handle(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
    std::string text = programOfLines(10000);
    std::string escaped;
    for (const char c : text)
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    server.handle(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":)"
                  R"({"uri":"file:///b.awl","version":1,"text":")" +
                  escaped + R"("}}})");
    int version = 1;
    for (auto _ : state) {
        ++version;
        server.handle(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":)"
                      R"({"textDocument":{"uri":"file:///b.awl","version":)" +
                      std::to_string(version) +
                      R"(},"contentChanges":[{"range":{"start":{"line":5000,"character":0},)"
                      R"("end":{"line":5000,"character":0}},"text":"// x\n"}]}})");
        benchmark::DoNotOptimize(published.size());
    }
}
BENCHMARK(LspDidChangeRoundTrip)->Unit(benchmark::kMillisecond)->Apply(figure);

} // namespace

} // namespace zok::bench
