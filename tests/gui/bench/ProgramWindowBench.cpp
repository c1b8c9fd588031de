// What the program window costs on a 10,000-line program: opening it (read, colour, first
// paint), one keystroke with the repaint it causes, and the check that puts the marks, which
// runs after 300 ms without typing. The text is a seeded random mix of rungs.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

#include "ProgramText.h"
#include "app/ProgramChecker.h"
#include "app/qt/QtProgramEdit.h"
#include "app/qt/QtProgramWindow.h"

namespace zok::bench {
namespace {

constexpr int lines = 10000;

// The program as a file, written once.
const std::string& programFile() {
    static const std::string path = [] {
        const auto p = std::filesystem::temp_directory_path() /
                       ("zok-program-window-bench-" + std::to_string(::getpid()) + ".awl");
        // The mix counts its rungs' lines; scaled so that the file has about 10,000 in all.
        const std::string probe = randomRungs(lines, 28);
        const auto probeLines = std::count(probe.begin(), probe.end(), '\n');
        std::ofstream(p, std::ios::binary)
            << randomRungs(static_cast<int>(double(lines) * lines / double(probeLines)), 28);
        return p.string();
    }();
    return path;
}

void ProgramWindowOpen(benchmark::State& state) {
    for (auto _ : state) {
        QtProgramWindow window(nullptr, nullptr, QIcon());
        if (!window.openFile(programFile())) {
            state.SkipWithError("the program file cannot be read");
            return;
        }
        window.show();
        window.repaint();
        QCoreApplication::processEvents();
        state.counters["lines"] = window.edit().blockCount();
        state.PauseTiming();
        window.hide(); // not close(): it deletes itself on close
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(ProgramWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// A character typed in the middle of the text and the repaint of the text it causes; every
// second stroke takes the character back, so the text keeps its size.
void ProgramWindowKeystroke(benchmark::State& state) {
    QtProgramWindow window(nullptr, nullptr, QIcon());
    if (!window.openFile(programFile())) {
        state.SkipWithError("the program file cannot be read");
        return;
    }
    window.show();
    QCoreApplication::processEvents();
    window.edit().goTo(lines / 2, 0);
    QCoreApplication::processEvents();
    bool back = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_X, Qt::NoModifier,
                        back ? QString() : QStringLiteral("x"));
        QCoreApplication::sendEvent(&window.edit(), &press);
        window.edit().viewport()->repaint();
        back = !back;
    }
}
BENCHMARK(ProgramWindowKeystroke)->Unit(benchmark::kMillisecond);

// From the end of the 300 ms pause to the marks: the check on its own thread.
void ProgramWindowCheck(benchmark::State& state) {
    std::string text;
    {
        std::ifstream in(programFile(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::mutex m;
    std::condition_variable cv;
    bool ready = false;
    ProgramChecker checker([&] {
        std::lock_guard lock(m);
        ready = true;
        cv.notify_all();
    });
    std::uint64_t generation = 0;
    std::size_t marks = 0;
    for (auto _ : state) {
        checker.check(text, TextEncoding::Utf8, ++generation);
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return ready; });
        ready = false;
        lock.unlock();
        if (auto r = checker.take()) marks = r->marks.size();
    }
    state.counters["marks"] = static_cast<double>(marks);
    state.counters["quiet_ms"] = QtProgramWindow::quietMs;
}
BENCHMARK(ProgramWindowCheck)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zok::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(zok::bench::programFile(), ignored);
    return 0;
}
