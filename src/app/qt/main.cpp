#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/FaultWindow.h"
#include "app/qt/GermanDialogs.h"
#include "app/qt/QtMainWindow.h"
#include "app/qt/QtText.h"
#include "cli/Commands.h"
#include "sim/Simulation.h"

namespace {

const char* const usage =
    "NAME\n"
    "    zoksim - simulator of a small PLC and the machine it drives\n"
    "\n"
    "SYNOPSIS\n"
    "    zoksim [PROGRAM.awl] [--faults FILE [--verdeckt] [--exercise N]]\n"
    "    zoksim --help | --version\n"
    "\n"
    "DESCRIPTION\n"
    "    The ZOK-Simulator desktop application: the plant panel, the run control and the\n"
    "    views KOP, ASI and CPU. With a program, loads it as the \"Laden\" command does\n"
    "    and runs it at once. The menu \"Hilfe\" shows the instruction reference, the plant\n"
    "    and its I/O map, and the zoksim-cli reference. Datei > Neu and Bearbeiten open the\n"
    "    program window, which marks mistakes while typing and loads the program on saving;\n"
    "    unsaved work left by a crash is offered at the next start.\n"
    "\n"
    "OPTIONS\n"
    "    --help          show this text\n"
    "    --version       show the version\n"
    "    --faults FILE   set the faults of a fault file (*.stoer), as the window\n"
    "                    \"Störungen\" loads it\n"
    "    --verdeckt      hidden: a troubleshooting exercise, diagnosed in that window\n"
    "    --exercise N    the exercise number of a file that draws its faults (default 1)\n"
    "\n"
    "EXIT STATUS\n"
    "    0 the window was closed; 1 no display could be opened; 2 bad command line.\n";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without any display the platform plugin would abort the process.
bool haveDisplay(int argc, char** argv) {
    if (isSet("QT_QPA_PLATFORM") || isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    return false;
}

// A display that is named but cannot be reached ends start-up with a fatal message; say
// plainly what happened instead of aborting.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "zoksim: cannot open a window: %s\n",
                     message.toLocal8Bit().constData());
        std::_Exit(1);
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    // The window "Prüfung" runs its tests in a process of this program: no window, no display.
    if (argc > 1 && std::strcmp(argv[1], "__tests") == 0)
        return zok::cli::testsWorkerCommand(std::vector<std::string>(argv + 2, argv + argc));
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zoksim %s\n", ZOK_VERSION);
            return 0;
        }
    }
    if (!haveDisplay(argc, argv)) {
        std::fputs("zoksim: no display found; set DISPLAY or WAYLAND_DISPLAY, or use zoksim-cli\n",
                   stderr);
        return 1;
    }

    QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    app.setQuitOnLastWindowClosed(false); // the main window ends the application, not the views
    zok::useGermanDialogs(app);

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QStringList programs;
    QString faults, exercise;
    bool hidden = false;
    bool bad = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--verdeckt")) {
            hidden = true;
        } else if (a == QLatin1String("--faults") || a == QLatin1String("--exercise")) {
            QString& value = a == QLatin1String("--faults") ? faults : exercise;
            if (i + 1 == args.size() || !value.isEmpty()) bad = true;
            if (i + 1 < args.size()) value = args[++i];
        } else if (a.startsWith(QLatin1Char('-'))) {
            bad = true;
        } else {
            programs << a;
        }
    }
    if (bad || programs.size() > 1 || ((hidden || !exercise.isEmpty()) && faults.isEmpty())) {
        std::fputs(usage, stderr);
        return 2;
    }

    zok::Simulation simulation;
    simulation.random().seed(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    zok::QtMainWindow window(simulation);
    window.show();
    if (!faults.isEmpty()) {
        const std::string path = zok::toLocalPath(faults);
        const std::string number = zok::toUtf8(exercise);
        // Before the program, so that its first scan already meets them; a bad file or
        // number shows in the error box.
        QTimer::singleShot(0, &window, [&window, path, number, hidden] {
            zok::FaultWindow& f = *window.logic().faults;
            if (!number.empty() && !f.setExercise(number)) return;
            if (f.load(path, hidden)) window.logic().command(zok::cmdFaults);
            window.invalidate();
        });
    }
    // Unsaved work of a program that ended without saving it: offered once the window shows.
    QTimer::singleShot(0, &window, [&window] { window.offerRecovery(); });
    if (programs.size() == 1) {
        std::string path = zok::toLocalPath(programs[0]);
        // Once the window shows, so that a load error has its window behind the box.
        QTimer::singleShot(0, &window, [&window, path] { window.logic().loadProgram(path); });
    }
    return app.exec();
}
