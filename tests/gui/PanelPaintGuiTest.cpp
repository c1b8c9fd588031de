#include <QBackingStore>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <random>

#include "GuiFixture.h"
#include "plant/Target.h"

namespace zok::test {
namespace {

// The parts of the panel its paint events were asked to repaint.
class PaintRegions : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

class PanelPaintGuiTest : public GuiTest {
protected:
    // The panel's part of a picture of the whole window, in device pixels.
    QImage panelPart(const QImage& whole) {
        QRectF area(window.panel().mapTo(&window, QPoint(0, 0)), window.panel().size());
        const qreal ratio = window.devicePixelRatioF();
        return whole.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect())
            .convertToFormat(QImage::Format_RGB32);
    }
    // What the screen gets of the panel now: the window's backing store, which keeps what the
    // partial repaints left in it.
    QImage onScreen() {
        auto* store = dynamic_cast<QImage*>(window.backingStore()->paintDevice());
        return store != nullptr ? panelPart(*store) : QImage();
    }
    // The same state painted whole.
    QImage fullPaint() { return panelPart(window.grab().toImage()); }
};

// Whatever changes on the panel, the picture its partial repaints leave on the screen is the
// one a full paint of the same state gives, pixel for pixel (also at pixel ratios 1.5 and 2:
// the test runs again with QT_SCALE_FACTOR set). The changes come as a user and a running
// plant make them: typed switches and buttons, the joystick keys, single steps of a program
// that drives the LEDs, lamps and display, and the plant's carriage, cylinder and flags.
TEST_F(PanelPaintGuiTest, APartialRepaintShowsWhatAFullPaintShows) {
    TempProgram lights(program({"LD SM0.0\nINCB MB0\nMOVB MB0 AB0\nMOVB MB0 AB1",
                                "LD SM0.0\nMOVW 16#AF00 AAW0\nLD E0.3\nMOVW 16#5000 AAW0"}));
    window.logic().loadProgram(lights.path());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window.panel(), Qt::Key_F10);
    ASSERT_EQ(window.logic().runFlag, 0);
    runFor(50);

    PaintRegions paints;
    window.panel().installEventFilter(&paints);
    Target& t = sim.target();
    std::mt19937 random(25);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const Qt::Key keys[] = {Qt::Key_0, Qt::Key_3,  Qt::Key_7,    Qt::Key_A,       Qt::Key_D,
                            Qt::Key_E, Qt::Key_Up, Qt::Key_Left, Qt::Key_PageDown};
    int partial = 0;
    for (int step = 0; step < 40; ++step) {
        QTest::keyClick(&window.panel(), keys[pick(std::size(keys))]);
        t.position = pick(Target::positionMax + 1);
        t.stroke = pick(Target::strokeMax + 1);
        if (pick(4) == 0) t.workpiece = static_cast<std::uint8_t>(pick(32));
        QTest::keyClick(&window.panel(), Qt::Key_Space); // Einzelschritt: a pass, then the repaint
        paints.regions.clear();
        // Within a frame on a quiet machine; a busy one may take longer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !paints.regions.empty(); }, 5000))
            << "step " << step << ": nothing repainted";
        runFor(20);
        for (const QRegion& region : paints.regions)
            if (!QRegion(window.panel().rect()).subtracted(region).isEmpty()) ++partial;

        QImage screen = onScreen(), full = fullPaint();
        ASSERT_FALSE(screen.isNull()) << "a raster backing store";
        ASSERT_EQ(screen.size(), full.size());
        QRect wrong;
        for (int y = 0; y < full.height(); ++y)
            for (int x = 0; x < full.width(); ++x)
                if (screen.pixel(x, y) != full.pixel(x, y)) wrong |= QRect(x, y, 1, 1);
        if (!wrong.isNull()) {
            QTemporaryDir keep;
            keep.setAutoRemove(false);
            screen.save(keep.filePath(QStringLiteral("screen.png")));
            full.save(keep.filePath(QStringLiteral("full.png")));
            FAIL() << "step " << step << ": stale pixels in device pixels (" << wrong.x() << ","
                   << wrong.y() << ") " << wrong.width() << "x" << wrong.height()
                   << "; pictures in " << keep.path().toStdString();
        }
    }
    EXPECT_GT(partial, 20) << "the repaints were partial ones";
}

} // namespace
} // namespace zok::test
