#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/qt/GermanDialogs.h"
#include "app/qt/QtMainWindow.h"
#include "app/qt/QtText.h"
#include "fieldbus/BusRandom.h"
#include "sim/Simulation.h"

namespace {

const char* const usage =
    "NAME\n"
    "    zoksim - simulator of a small PLC and the machine it drives\n"
    "\n"
    "SYNOPSIS\n"
    "    zoksim [PROGRAM.awl]\n"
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
    "    --help     show this text\n"
    "    --version  show the version\n"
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
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(QLatin1Char('-')))) {
        std::fputs(usage, stderr);
        return 2;
    }

    zok::seedBusRandom(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    zok::Simulation simulation;
    zok::QtMainWindow window(simulation);
    window.show();
    // Unsaved work of a program that ended without saving it: offered once the window shows.
    QTimer::singleShot(0, &window, [&window] { window.offerRecovery(); });
    if (args.size() == 1) {
        std::string path = zok::toLocalPath(args[0]);
        // Once the window shows, so that a load error has its window behind the box.
        QTimer::singleShot(0, &window, [&window, path] { window.logic().loadProgram(path); });
    }
    return app.exec();
}
