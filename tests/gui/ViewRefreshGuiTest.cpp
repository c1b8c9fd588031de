#include <QPaintEvent>
#include <QWheelEvent>

#include "GuiFixture.h"
#include "core/CPU.h"
#include "core/MemField.h"

namespace zok::test {
namespace {

class PaintCount : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

void turnWheel(QWidget* target, QPoint angle) {
    QPoint centre = target->rect().center();
    QWheelEvent wheel(centre, target->mapToGlobal(centre), QPoint(), angle, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

using ViewRefreshGuiTest = GuiTest;

// A stopped simulation's views paint their unchanged picture once, not twice a second; a
// change, or a paint of only parts of the window, brings the refresh back.
TEST_F(ViewRefreshGuiTest, TheRefreshPaintsOnlyAChangedPicture) {
    loadFixture();
    QTest::keyClick(&window.panel(), Qt::Key_F10);
    QTest::keyClick(&window.panel(), Qt::Key_F4); // CPU-Status
    QtInfoWindow* view = viewWindow("CPU");
    ASSERT_NE(view, nullptr);
    view->resize(300, 200);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    PaintCount count;
    view->viewport()->installEventFilter(&count);
    auto refreshPaints = [&] {
        count.paints = 0;
        runFor(1100); // two refreshes
        return count.paints;
    };
    refreshPaints(); // the first refresh after opening
    EXPECT_EQ(refreshPaints(), 0) << "nothing changed";

    sim.cpu().mField->setByte(0, 0x5A);
    EXPECT_GT(refreshPaints(), 0);
    EXPECT_EQ(refreshPaints(), 0);

    // Down and to the right at once: two strips come free, whose bounds are the whole window.
    // The byte changes meanwhile; the pixels that moved still show the old one.
    sim.cpu().mField->setByte(0, 0xA5);
    turnWheel(view->viewport(), {0, -120});
    turnWheel(view->viewport(), {-120, 0});
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.paints > 0; }, 5000));
    EXPECT_GT(refreshPaints(), 0) << "after the strips the refresh paints the whole window";
    EXPECT_EQ(refreshPaints(), 0);
}

} // namespace
} // namespace zok::test
