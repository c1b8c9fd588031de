// Takes the picture of the real main window for the documentation: starts the window as
// zoksim does, loads a program, works the panel a little, and grabs the window from the
// display server (run it under xvfb-run); without a view name the view KOP stands beside it,
// with its power flow. PANEL instead of a view name draws the panel alone
// with numbered marks on every signal and their legend below it, for the plant's I/O map.
// MENU shows KOP with its context menu open after a right click, HELP the help window with
// the tutorial, TABLE the Variablentabelle with a double word in BIN, PROGRAM the program
// window on the program with a mistake typed into it, marked and listed below the text.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "app/MainWindow.h"
#include "app/qt/GermanDialogs.h"
#include "app/qt/QtInfoWindow.h"
#include "app/qt/QtMainWindow.h"
#include "app/qt/QtProgramEdit.h"
#include "app/qt/QtProgramWindow.h"
#include "plant/Target.h"
#include "sim/Simulation.h"
#include "views/VariableTable.h"

namespace {

struct Mark {
    int x, y; // client pixels of the panel
    const char* legend;
};

// Where each signal sits on the panel, and what the program reads or writes for it.
const Mark marks[] = {
    {152, 41, "Lampe A1.0: A1.0"},
    {62, 102, "LEDs Led7..Led0: A0.7..A0.0"},
    {62, 212, "Schalter Swt7..Swt0: E0.7..E0.0"},
    {366, 322, "Lampe3..Lampe0: slave 1 D3..D0 out (AAW0 bits 11..8)"},
    {366, 432, "Taste3..Taste0: slave 1 D3..D0 in (AEW0 bits 11..8)"},
    {96, 326, "display: slave 2 channel 0 (value x 0.0028935)"},
    {22, 364, "joystick: slave 3 ch. 0 vertical, ch. 1 horizontal"},
    {230, 312, "Sonar Bereich 1..3: slave 9 D0..D2 in"},
    {566, 60, "carriage: slave 4 D2 drive, D3 down; slave 2 ch. 1 speed"},
    {566, 22, "top end: slave 6 D2 in; ultrasonic: slave 5 ch. 1"},
    {566, 300, "bottom end: slave 6 D1 in"},
    {716, 69, "OptNS: slave 4 D3 in"},
    {716, 99, "ElMag station: E1.0 (0 = workpiece there), ejector A1.1"},
    {716, 149, "KapNS: slave 4 D2 in"},
    {682, 251, "IndNS: slave 8 D0 in, D1 edge zone"},
    {636, 372, "EinLS: slave 4 D0 in (red: carriage held)"},
    {728, 306, "cylinder: slave 7 D2 extend, D3 retract; D0, D1 ends"},
    {730, 276, "light barrier GlasLS: slave 6 D0 in"},
    {566, 336, "arrow buttons: move the carriage by hand"},
    {700, 402, "Werkstück: the workpiece's properties"},
};

QImage labelledPanel(QWidget& panel) {
    QImage shot = panel.grab().toImage();
    const int rows = (static_cast<int>(std::size(marks)) + 1) / 2;
    const int lineHeight = 18;
    QImage out(shot.width(), shot.height() + rows * lineHeight + 10, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, shot);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    auto tag = [&p](int x, int y, int n) {
        QRect r(x - 9, y - 9, 18, 18);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor(200, 0, 120));
        p.drawEllipse(r);
        p.drawText(r, Qt::AlignCenter, QString::number(n));
    };
    for (int i = 0; i < static_cast<int>(std::size(marks)); ++i)
        tag(marks[i].x, marks[i].y, i + 1);
    QFont plain = font;
    plain.setBold(false);
    for (int i = 0; i < static_cast<int>(std::size(marks)); ++i) {
        int x = 14 + (i / rows) * (out.width() / 2),
            y = shot.height() + 14 + (i % rows) * lineHeight;
        p.setFont(font);
        tag(x, y, i + 1);
        p.setFont(plain);
        p.setPen(Qt::black);
        p.drawText(QRect(x + 14, y - 9, out.width() / 2 - 30, lineHeight), Qt::AlignVCenter,
                   QString::fromUtf8(marks[i].legend));
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true); // the user's recent programs stay as they are
    QApplication app(argc, argv);
    zok::useGermanDialogs(app);
    if (argc != 3 && argc != 4) {
        std::fputs("usage: zoksim-screenshot PROGRAM.awl OUTPUT.png "
                   "[KOP|ASI|CPU|PANEL|MENU|HELP|TABLE|PROGRAM]\n",
                   stderr);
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
    for (int i = 0; i < 13; ++i) // down to KapNS, which sees the workpiece
        logic.mouseDown(600, 340);

    int status = 1;
    const QString out = QString::fromLocal8Bit(argv[2]);
    const auto save = [&](const QImage& shot) {
        status = shot.save(out) ? 0 : 1;
        if (status != 0) std::fprintf(stderr, "zoksim-screenshot: cannot write %s\n", argv[2]);
    };
    // The window, grabbed from the display server as it stands there.
    const auto grabbed = [](QWidget& w) { return w.screen()->grabWindow(w.winId()).toImage(); };
    if (view == "PROGRAM") {
        QTimer::singleShot(600, [&] {
            logic.command(zok::cmdEditProgram);
            zok::QtProgramWindow* program = window.programWindow();
            if (program == nullptr) {
                app.quit();
                return;
            }
            program->move(0, 0);
            program->resize(760, 620);
            // A slip of the kind learners make: a bit number beyond 7, typed in network 1.
            zok::QtProgramEdit& edit = program->edit();
            for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next())
                if (b.text().startsWith(QStringLiteral("LD E0.0"))) {
                    QTextCursor c(b);
                    c.movePosition(QTextCursor::EndOfBlock);
                    c.insertText(QStringLiteral("\nU E0.9"));
                    edit.setTextCursor(c);
                    break;
                }
            QTimer::singleShot(1200, [&, program] {
                save(grabbed(*program));
                program->edit().document()->setModified(false); // nothing to ask at the end
                app.quit();
            });
        });
        app.exec();
        return status;
    }
    if (view == "MENU" || view == "HELP" || view == "TABLE") {
        if (view == "TABLE") {
            logic.variables->add("E0.0");
            logic.variables->add("MW2", zok::DisplayFormat::Hex);
            logic.variables->add("VD0", zok::DisplayFormat::Bin);
            logic.variables->force(2, "16#A5F00F5A");
            logic.variables->add("T37");
        }
        QTimer::singleShot(600, [&] {
            logic.command(view == "HELP"    ? zok::cmdHelpTutorial
                          : view == "TABLE" ? zok::cmdVariableTable
                                            : zok::cmdLadderView);
            if (view != "MENU") return;
            zok::QtInfoWindow* kop = window.viewWindows().front();
            kop->move(window.frameGeometry().right() + 1, 0);
            kop->resize(640, 420);
            QTimer::singleShot(500, [&, kop] {
                // The menu is a window of its own: the screen around the view, with it.
                QTimer::singleShot(400, [&, kop] {
                    const QRect r = kop->frameGeometry();
                    save(kop->screen()
                             ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                             .toImage());
                    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
                    app.quit();
                });
                const QPoint at(260, 150);
                QContextMenuEvent click(QContextMenuEvent::Mouse, at,
                                        kop->viewport()->mapToGlobal(at));
                QApplication::sendEvent(kop->viewport(), &click);
            });
        });
        if (view != "MENU")
            QTimer::singleShot(1500, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w != &window && w->isVisible() && w->isWindow() &&
                        w->windowTitle() != QString())
                        save(grabbed(*w));
                app.quit();
            });
        app.exec();
        return status;
    }

    const bool panelOnly = view == "PANEL";
    // Without a view name: the main window with the view "KOP" beside it, in one picture.
    const bool beside = view.isEmpty();
    if (!panelOnly)
        QTimer::singleShot(600, [&] {
            logic.command(view == "ASI"   ? zok::cmdBusView
                          : view == "CPU" ? zok::cmdCPUView
                                          : zok::cmdLadderView);
            if (beside)
                for (QWidget* w : window.viewWindows()) {
                    w->move(window.frameGeometry().right() + 1, 0);
                    w->resize(640, window.height());
                }
        });

    QTimer::singleShot(1300, [&] {
        QWidget* shown = &window;
        for (QWidget* w : window.viewWindows())
            shown = w;
        QImage shot = panelOnly ? labelledPanel(*window.centralWidget())
                                : shown->screen()->grabWindow(shown->winId()).toImage();
        if (beside && shown != &window) {
            shot = shown->grab().toImage(); // it may reach beyond the screen's edge
            QImage main = window.screen()->grabWindow(window.winId()).toImage();
            QImage both(main.width() + shot.width(), std::max(main.height(), shot.height()),
                        QImage::Format_RGB32);
            both.setDevicePixelRatio(main.devicePixelRatio());
            both.fill(QColor(160, 160, 164));
            QPainter p(&both);
            p.drawImage(0, 0, main);
            p.drawImage(main.width() / main.devicePixelRatio(), 0, shot);
            p.end();
            shot = both;
        }
        save(shot);
        app.quit();
    });
    app.exec();
    return status;
}
