// What one paint of the plant panel costs on a real painter with the smooth sprites, at pixel
// ratio 1 and 2: the lamps, switches, carriage and knob change between paints in a seeded
// random pattern, as a running program makes them. Then what a running window pays instead:
// the look after every tick for what changed, and the paint of only the changed parts.
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <benchmark/benchmark.h>
#include <random>

#include "app/PlantPanel.h"
#include "app/Shell.h"
#include "app/SpriteSheet.h"
#include "app/qt/QtCanvas.h"
#include "plant/Target.h"
#include "sim/Simulation.h"
#include "views/InfoWnd.h"

namespace zok::bench {
namespace {

class QuietShell : public Shell {
public:
    void showError(const std::string&) override {}
    std::optional<std::string> askProgramFile() override { return std::nullopt; }
    void invalidate() override {}
    void invalidateArea(const Rect& area) override {
        areas += QRect(area.x, area.y, area.width, area.height).adjusted(-1, -1, 1, 1);
    }
    void openView(const char*, std::unique_ptr<InfoWnd>) override {}
    void closeView(InfoWnd&) override {}
    void setChecked(Control, bool) override {}
    void quit() override {}
    void showHelp(int) override {}
    void watchProgram(const std::string&) override {}
    void storeSettings() override {}
    QRegion areas;
};

// One tick's worth of change of a running plant: the carriage moves a little, and now and
// then a lamp or LED follows.
void runningStep(Target& t, std::mt19937& random) {
    t.position = static_cast<int>((static_cast<unsigned>(t.position) + 667u) %
                                  static_cast<unsigned>(Target::positionMax));
    if (random() % 250 == 0) {
        std::uint32_t bits = random();
        for (int i = 0; i < 9; ++i)
            t.localOutputs[static_cast<std::size_t>(i)] = (bits >> i) & 1;
    }
}

void PanelPaint(benchmark::State& state) {
    qreal ratio = static_cast<qreal>(state.range(0));
    Simulation sim;
    QuietShell shell;
    PlantPanel panel(sim.target(), shell);
    SpriteCache sprites;
    QImage picture(QSize(PlantPanel::clientWidth, PlantPanel::clientHeight) * ratio,
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    std::mt19937 random(1);
    Target& t = sim.target();
    for (auto _ : state) {
        std::uint32_t bits = random();
        for (int i = 0; i < 9; ++i)
            t.localOutputs[static_cast<std::size_t>(i)] = (bits >> i) & 1;
        for (int i = 0; i < 8; ++i)
            t.localInputs[static_cast<std::size_t>(i)] = (bits >> (9 + i)) & 1;
        t.position = static_cast<int>(random() % Target::positionMax);
        panel.inputs.setJoystick(static_cast<int>(random() % 61) - 30,
                                 static_cast<int>(random() % 61) - 30);
        QPainter painter(&picture);
        painter.fillRect(QRect(0, 0, PlantPanel::clientWidth, PlantPanel::clientHeight),
                         QColor(windowColor.r, windowColor.g, windowColor.b));
        QtCanvas canvas(painter, sprites);
        panel.paint(canvas);
    }
}
BENCHMARK(PanelPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The look for changes after every tick of a running program, changes found or not.
void PanelLookForChanges(benchmark::State& state) {
    Simulation sim;
    QuietShell shell;
    PlantPanel panel(sim.target(), shell);
    std::mt19937 random(1);
    for (auto _ : state) {
        runningStep(sim.target(), random);
        benchmark::DoNotOptimize(panel.invalidateChanges());
        shell.areas = QRegion();
    }
}
BENCHMARK(PanelLookForChanges)->Unit(benchmark::kNanosecond);

// One frame's repaint of a running window: what sixteen ticks changed, painted through the
// region the shell gathered, at pixel ratio 1 and 2.
void PanelChangedPaint(benchmark::State& state) {
    qreal ratio = static_cast<qreal>(state.range(0));
    Simulation sim;
    QuietShell shell;
    PlantPanel panel(sim.target(), shell);
    SpriteCache sprites;
    QImage picture(QSize(PlantPanel::clientWidth, PlantPanel::clientHeight) * ratio,
                   QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    std::mt19937 random(1);
    for (auto _ : state) {
        for (int tick = 0; tick < 16; ++tick) {
            runningStep(sim.target(), random);
            panel.invalidateChanges();
        }
        QPainter painter(&picture);
        painter.setClipRegion(shell.areas);
        painter.fillRect(QRect(0, 0, PlantPanel::clientWidth, PlantPanel::clientHeight),
                         QColor(windowColor.r, windowColor.g, windowColor.b));
        QtCanvas canvas(painter, sprites, shell.areas);
        panel.paint(canvas);
        shell.areas = QRegion();
    }
}
BENCHMARK(PanelChangedPaint)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace zok::bench
