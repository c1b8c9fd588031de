// What one repaint of a ladder view window costs on a real painter: the content of a
// 1,000-network program, scrolled into its middle, drawn into a window-sized picture.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "Figures.h"
#include "ProgramText.h"
#include "app/qt/MyKOPDraw.h"
#include "core/CPU.h"
#include "views/KOPNet.h"

namespace zok::bench {
namespace {

constexpr int networks = 1000;
constexpr int windowWidth = 640;
constexpr int windowHeight = 480;

struct LadderWindow {
    explicit LadderWindow(benchmark::State& state)
        : picture(windowWidth, windowHeight, QImage::Format_RGB32) {
        if (!loadOrSkip(state, cpu, ladderProgram(networks))) return;
        net.build(cpu.program.get());
        QPainter painter(&picture);
        MyKOPDraw measure(font, 0, 0, painter, QRect());
        height = net.height(measure);
        ready = true;
    }
    // The repaint of the given window strip with the content scrolled to y.
    void paint(int y, QRect strip) {
        QPainter painter(&picture);
        painter.fillRect(strip, QColor(160, 160, 164));
        painter.setFont(font.font);
        MyKOPDraw surface(font, 0, -y, painter, strip);
        net.draw(surface);
    }

    // Pixels that are not background: shows that the picture holds the ladder.
    double ink() const {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += picture.pixel(x, y) != qRgb(160, 160, 164);
        return n;
    }

    CPU cpu;
    KOPNet net;
    ViewFont font = createFont();
    QImage picture;
    int height = 0;
    bool ready = false;
};

// A full repaint, as the 500 ms timer and a page step do.
void LadderViewRepaint(benchmark::State& state) {
    LadderWindow w(state);
    if (!w.ready) return;
    int y = w.height / 2;
    for (auto _ : state) {
        w.paint(y, QRect(0, 0, windowWidth, windowHeight));
        y += w.font.lineHeight;
    }
    state.counters["ink"] = w.ink();
}
BENCHMARK(LadderViewRepaint)->Unit(benchmark::kMillisecond);

// The strip that a line step uncovers.
void LadderViewLineStep(benchmark::State& state) {
    LadderWindow w(state);
    if (!w.ready) return;
    int y = w.height / 2;
    for (auto _ : state) {
        w.paint(y, QRect(0, windowHeight - w.font.lineHeight, windowWidth, w.font.lineHeight));
        y += w.font.lineHeight;
    }
}
BENCHMARK(LadderViewLineStep)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zok::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
