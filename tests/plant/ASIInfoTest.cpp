/*
 * Draws the bus view of a freshly built plant into a recorder and compares its text rows. The
 * plant supplies the master and the view reads from it. Later checks change the master's control
 * bits or its phase, clear the recorder and draw again.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "fieldbus/ASIInfo.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"
#include "support/RecordingDraw.h"

namespace zok {
namespace {

using test::RecordingDraw;

// The bus view over the plant's own slaves.
TEST(ASIInfoOnThePlant, ShowsTheInstalledSlaves) {
    Clock clock;
    clock.manualClock = 0;
    BusRandom random;
    Target t(clock, random);
    RecordingDraw d(8, 15);
    ASIInfo info(*t.master);
    info.draw(d);
    EXPECT_EQ(d.row(1), "Status: not ready stop Bank:8");
    const char* kinds[] = {nullptr,
                           "Digital IO-Slave",
                           "Analog Ausgabe Slave",
                           "Analog Eingabe Slave",
                           "Digital IO-Slave",
                           "Analog Eingabe Slave",
                           "Digital IO-Slave",
                           "Digital IO-Slave",
                           "Digital IO-Slave",
                           "Digital IO-Slave"};
    // The block of address a starts with its heading in row 5 * a and has the type one row below,
    // so row 28 belongs to address 5.
    for (int a = 1; a <= 9; ++a)
        EXPECT_EQ(d.row(5 * a + 1), kinds[a]) << a;
    EXPECT_EQ(d.row(28), "Kanal 1:+700");
    EXPECT_EQ(d.row(7), "Eingänge: D0:0 D1:0 D2:0 D3:0");
    for (int a = 10; a <= 31; ++a) {
        EXPECT_EQ(d.row(5 * a), "Slave " + std::to_string(a) + ":");
        EXPECT_EQ(d.row(5 * a + 1), "Nicht vorhanden") << a;
    }

    // Started and in bank 0: ready while exchanging, not ready in a dropout.
    t.master->setOutput(2, 3, 0);
    // Bit 3, cleared above, was the 8 in the bank number; bit 7 starts the master.
    t.master->setOutput(2, 7, 1);
    t.update();
    d.clear();
    info.draw(d);
    EXPECT_EQ(d.row(1), "Status: ready running Bank:0");
    t.master->phase = 1;
    t.update();
    d.clear();
    info.draw(d);
    EXPECT_EQ(d.row(1), "Status: not ready running Bank:0");
    // The stop shows without another update.
    t.master->setOutput(2, 7, 0);
    d.clear();
    info.draw(d);
    EXPECT_EQ(d.row(1), "Status: not ready stop Bank:0");
}

} // namespace
} // namespace zok
