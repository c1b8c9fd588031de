#pragma once
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/AppFakes.h"
#include "app/qt/QtInfoWindow.h"
#include "app/qt/QtMainWindow.h"
#include "app/qt/QtPanel.h"
#include "sim/Simulation.h"

// Readable colours in failure messages.
inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgb(" << c.red() << ", " << c.green() << ", " << c.blue() << ")";
}

// Waits up to five seconds for the condition, which then fails the test if it does not hold.
// Qt's own QTRY_ macros report to a test logger that does not run here and just return.
#define ZOK_WAIT_FOR(...)                                                                          \
    EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(__VA_ARGS__); }, 5000))             \
        << #__VA_ARGS__

namespace zok::test {

// A running light on the LEDs when present, else a small program of our own: Led0 follows
// Swt0, MB0 counts the scans, Z5 counts rising edges of Swt2.
inline std::string guiProgram() {
    return program({"LD E0.0\n= A0.0", "LD SM0.0\nINCB MB0", "LD E0.2\nLD E0.3\nZV Z5 100"});
}

inline QColor pixel(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// The real main window on a fresh simulation.
class GuiTest : public ::testing::Test {
protected:
    GuiTest() : program_(guiProgram()) {
        // Each test's views start from nothing kept by the tests before it.
        window.logic().viewPlaces.clear();
        window.show();
        QCoreApplication::processEvents();
    }
    GuiTest(const GuiTest&) = delete;
    GuiTest& operator=(const GuiTest&) = delete;
    ~GuiTest() override {
        // Boxes left open by a failing test must not block the next one.
        while (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    }

    void loadFixture() {
        window.logic().loadProgram(program_.path());
        ASSERT_EQ(window.logic().runFlag, 1);
    }
    // Lets the real 1 ms timer tick for a while.
    static void runFor(int ms) { QTest::qWait(ms); }
    QImage grabPanel() { return window.panel().grab().toImage(); }
    QImage grab(QWidget& w) { return w.grab().toImage(); }
    QtInfoWindow* viewWindow(const char* title) {
        for (QtInfoWindow* w : window.viewWindows())
            if (w->windowTitle() == QLatin1String(title)) return w;
        return nullptr;
    }
    // Opens a menu of the bar with a click on its title, as the user does.
    QMenu* openMenu(const char* title) {
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QMenuBar* bar = window.menuBar();
        for (QAction* menu : bar->actions())
            if (menu->text() == QString::fromUtf8(title)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu).center());
                break;
            }
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // The item of an open menu that sends the command, or null.
    static QAction* item(QMenu* menu, int command) {
        if (menu == nullptr) return nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == command) return a;
        return nullptr;
    }
    // A click on an item of an open menu.
    static void click(QMenu* menu, QAction* item) {
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
    // Chooses the item of a menu of the bar with two clicks, as the user does.
    void choose(const char* menuTitle, int command) {
        QMenu* menu = openMenu(menuTitle);
        click(menu, item(menu, command));
    }
    // Closes the next error box and keeps its caption and text.
    void answerNextBox() {
        QTimer::singleShot(0, [this] { closeBox(); });
    }
    void closeBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(5, [this] { closeBox(); });
            return;
        }
        boxCaption = box->windowTitle();
        boxText = box->text();
        boxIcon = box->icon();
        boxParent = box->parentWidget();
        box->accept();
    }

    TempProgram program_;
    Simulation sim;
    QtMainWindow window{sim};
    QString boxCaption, boxText;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    QWidget* boxParent = nullptr;
};

} // namespace zok::test
