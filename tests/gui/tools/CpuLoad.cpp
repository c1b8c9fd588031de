// Measures what the real window costs: starts the window as zoksim does, loads the program,
// opens the views named on the command line, stops the run if asked, types the given
// characters into the panel half a second later (as a user switching Swt0 on with "0"), lets
// it settle, and then counts its own CPU time, the panel's paints and the passes over the
// measuring time.
//   zoksim-cpuload PROGRAM.awl [SECONDS] [KOP] [ASI] [CPU] [--stopped] [--type CHARS]
//                  [--runs N] [--server PID]
// Run it offscreen (QT_QPA_PLATFORM=offscreen) or under an X server; --server PID also counts
// that process (the X server) over the same time. --runs N measures N times in a row and
// prints the median too; QT_SCALE_FACTOR=2 gives pixel ratio 2.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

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

// User and system time of another process, from /proc; -1 when it cannot be read.
double processSeconds(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold blanks; the fields are counted after it.
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::size_t at = close + 2;
    while (at < stat.size()) {
        std::size_t end = stat.find(' ', at);
        if (end == std::string::npos) end = stat.size();
        fields.push_back(stat.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 13) return -1;
    // Fields 14 and 15 of the line (utime, stime) are 11 and 12 after the name.
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) /
           static_cast<double>(sysconf(_SC_CLK_TCK));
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

const char* const usage = "usage: zoksim-cpuload PROGRAM.awl [SECONDS] [KOP] [ASI] [CPU] "
                          "[--stopped] [--type CHARS] [--runs N] [--server PID]\n";

} // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true); // the user's recent programs stay as they are
    QApplication app(argc, argv);
    zok::useGermanDialogs(app);
    if (argc < 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    int seconds = 10, runs = 1;
    long server = 0;
    bool stopped = false;
    std::string typed;
    std::vector<int> views;
    for (int i = 2; i < argc; ++i) {
        QString arg = QString::fromLocal8Bit(argv[i]);
        bool more = i + 1 < argc;
        if (arg == "KOP" || arg == "ASI" || arg == "CPU")
            views.push_back(arg == "KOP"   ? zok::cmdLadderView
                            : arg == "ASI" ? zok::cmdBusView
                                           : zok::cmdCPUView);
        else if (arg == "--stopped")
            stopped = true;
        else if (arg == "--type" && more)
            typed = argv[++i];
        else if (arg == "--runs" && more)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--server" && more)
            server = std::atol(argv[++i]);
        else if (arg.toInt() > 0)
            seconds = arg.toInt();
        else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    zok::Simulation simulation;
    zok::QtMainWindow window(simulation);
    window.show();
    zok::MainWindow& logic = window.logic();
    if (!logic.loadProgram(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString()))
        return 1;
    // Typed once the program runs: an edge needs a scan that saw the switch off.
    QTimer::singleShot(500, [&] {
        for (char c : typed)
            logic.typeChar(c);
    });
    for (int view : views)
        logic.command(view);
    if (stopped) logic.command(zok::cmdStop);
    PaintCounter counter;
    window.panel().installEventFilter(&counter);

    std::vector<double> loads;
    double startCpu = 0, startServer = 0;
    std::uint64_t startScans = 0;
    auto begin = [&] {
        startCpu = cpuSeconds();
        startServer = server > 0 ? processSeconds(server) : 0;
        startScans = simulation.scans;
        counter.paints = 0;
    };
    std::function<void()> measure = [&] {
        double used = cpuSeconds() - startCpu;
        loads.push_back(100.0 * used / seconds);
        std::printf("%.1f %% of one core, %.1f panel paints per second, %.0f passes per second, "
                    "run flag %d",
                    loads.back(), static_cast<double>(counter.paints) / seconds,
                    static_cast<double>(simulation.scans - startScans) / seconds, logic.runFlag);
        if (server > 0)
            std::printf(", the X server %.1f %%",
                        100.0 * (processSeconds(server) - startServer) / seconds);
        std::printf("\n");
        std::fflush(stdout);
        if (static_cast<int>(loads.size()) < runs) {
            begin();
            QTimer::singleShot(seconds * 1000, measure);
            return;
        }
        if (runs > 1) {
            std::sort(loads.begin(), loads.end());
            std::printf("median %.1f %% of one core over %d runs\n", loads[loads.size() / 2], runs);
        }
        app.quit();
    };
    QTimer::singleShot(2000, [&] {
        begin();
        QTimer::singleShot(seconds * 1000, measure);
    });
    return app.exec();
}
