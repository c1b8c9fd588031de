// Takes the picture of the real main window for the documentation: starts the window as
// zoksim does, loads a program, works the panel a little, and grabs the window from the
// display server (run it under xvfb-run).
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/qt/QtInfoWindow.h"
#include "app/qt/QtMainWindow.h"
#include "plant/Target.h"
#include "sim/Simulation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fputs("usage: zoksim-screenshot PROGRAM.awl OUTPUT.png [KOP|ASI|CPU]\n", stderr);
        return 2;
    }
    QString view = argc == 4 ? QString::fromLatin1(argv[3]) : QString();
    zok::Simulation simulation;
    zok::QtMainWindow window(simulation);
    window.move(0, 0);
    window.show();
    zok::MainWindow& logic = window.logic();
    logic.loadProgram(QFile::encodeName(QString::fromLocal8Bit(argv[1])).toStdString());
    // Something to see: a switch, a push button, the knob, a workpiece and the carriage. The
    // switch comes once the program runs, so that it sees the rising edge.
    QTimer::singleShot(300, [&] { logic.typeChar('0'); });
    logic.typeChar('B');
    logic.mouseDown(120, 400);
    logic.clicked({zok::ControlKind::WorkpieceBox, 0});
    logic.clicked({zok::ControlKind::WorkpieceBox, 3});
    logic.clicked({zok::ControlKind::AreaButton, 1});
    for (int i = 0; i < 8; ++i)
        logic.mouseDown(600, 340);

    if (!view.isEmpty())
        QTimer::singleShot(600, [&] {
            logic.command(view == "KOP"   ? zok::cmdLadderView
                          : view == "ASI" ? zok::cmdBusView
                                          : zok::cmdCPUView);
        });

    int status = 1;
    QTimer::singleShot(1300, [&] {
        QWidget* shown = &window;
        for (QWidget* w : window.viewWindows())
            shown = w;
        QPixmap shot = shown->screen()->grabWindow(shown->winId());
        status = shot.save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
        if (status != 0) std::fprintf(stderr, "zoksim-screenshot: cannot write %s\n", argv[2]);
        app.quit();
    });
    app.exec();
    return status;
}
