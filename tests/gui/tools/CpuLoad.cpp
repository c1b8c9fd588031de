// Measures what the real window costs while a program runs: starts the window as zoksim does,
// loads the program, opens the views named on the command line, lets it settle, and then
// counts its own CPU time and the panel's paints over the measuring time.
//   zoksim-cpuload PROGRAM.awl [SECONDS] [KOP] [ASI] [CPU]
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or under xvfb-run -a; the X server's own share
// is not in the figure.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>

#include "app/MainWindow.h"
#include "app/qt/GermanDialogs.h"
#include "app/qt/QtMainWindow.h"
#include "app/qt/QtPanel.h"
#include "sim/Simulation.h"

namespace {

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true); // the user's recent programs stay as they are
    QApplication app(argc, argv);
    zok::useGermanDialogs(app);
    if (argc < 2) {
        std::fputs("usage: zoksim-cpuload PROGRAM.awl [SECONDS] [KOP] [ASI] [CPU]\n", stderr);
        return 2;
    }
    int seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    if (seconds <= 0) seconds = 10;
    zok::Simulation simulation;
    zok::QtMainWindow window(simulation);
    window.show();
    zok::MainWindow& logic = window.logic();
    if (!logic.loadProgram(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString()))
        return 1;
    for (int i = 3; i < argc; ++i) {
        QString view = QString::fromLatin1(argv[i]);
        logic.command(view == "KOP"   ? zok::cmdLadderView
                      : view == "ASI" ? zok::cmdBusView
                                      : zok::cmdCPUView);
    }
    PaintCounter counter;
    window.panel().installEventFilter(&counter);

    double startCpu = 0;
    QTimer::singleShot(2000, [&] {
        startCpu = cpuSeconds();
        counter.paints = 0;
        QTimer::singleShot(seconds * 1000, [&] {
            double used = cpuSeconds() - startCpu;
            std::printf("%.1f %% of one core, %.1f panel paints per second, run flag %d\n",
                        100.0 * used / seconds, static_cast<double>(counter.paints) / seconds,
                        logic.runFlag);
            app.quit();
        });
    });
    return app.exec();
}
