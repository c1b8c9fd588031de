#include <gtest/gtest.h>

#include "core/Clock.h"
#include "fieldbus/ASIInfo.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/ASISlave.h"
#include "fieldbus/BusRandom.h"
#include "support/RecordingDraw.h"

namespace zok {
namespace {

using test::RecordingDraw;

TEST(ASIInfo, ExtentIs40CharsBy160Lines) {
    BusRandom random;
    ASIMaster m(random);
    ASIInfo info(m);
    RecordingDraw d(7, 13);
    // The size follows the font of the draw target: 40 * 7 = 280 and 160 * 13 = 2080, where 160
    // lines are 32 addresses of five lines.
    EXPECT_EQ(info.width(d), 280);
    EXPECT_EQ(info.height(d), 2080);
}

TEST(ASIInfo, StatusLineFollowsTheMaster) {
    struct Case {
        int ready, running, bank;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 8, "Status: not ready stop Bank:8"},
        {1, 1, 0, "Status: ready running Bank:0"},
        {0, 1, 0, "Status: not ready running Bank:0"},
        {1, 0, 31, "Status: ready stop Bank:31"},
    };
    for (const auto& c : cases) {
        BusRandom random;
        ASIMaster m(random);
        m.ready = c.ready;
        m.running = c.running;
        m.bank = c.bank;
        RecordingDraw d;
        ASIInfo(m).draw(d);
        EXPECT_EQ(d.textAt(0, 0), "Master:");
        EXPECT_EQ(d.textAt(0, 15), c.line);
    }
}

TEST(ASIInfo, EveryKindDescribesItselfInItsBlock) {
    BusRandom random;
    ASIMaster m(random);
    DigitalASI digital(1);
    digital.inputs = {1, 0, 5, 0};
    digital.outputs = {0, 1, 0, 1};
    const Clock clock;
    AnalogOutASI out(2, clock);
    out.value0 = -5000;
    out.value1 = 4095;
    AnalogInASI in(3);
    in.value1 = 700;
    ASISlave general(30);
    // Slave 0 enters the table like the others but adds nothing to the text count at the end: the
    // four slaves shown leave 31 - 4 = 27 empty addresses.
    ASISlave zero(0);
    for (ASISlave* s : {static_cast<ASISlave*>(&digital), static_cast<ASISlave*>(&out),
                        static_cast<ASISlave*>(&in), &general, &zero})
        m.slaves.add(s);

    RecordingDraw d(8, 10);
    ASIInfo(m).draw(d);
    for (const auto& t : d.texts)
        EXPECT_EQ(t.x, 0) << t.s;

    EXPECT_EQ(d.textAt(0, 50), "Slave 1:");
    EXPECT_EQ(d.textAt(0, 60), "Digital IO-Slave");
    EXPECT_EQ(d.textAt(0, 70), "Eingänge: D0:1 D1:0 D2:1 D3:0");
    EXPECT_EQ(d.textAt(0, 80), "Ausgänge: D0:0 D1:1 D2:0 D3:1");
    EXPECT_EQ(d.textAt(0, 100), "Slave 2:");
    EXPECT_EQ(d.textAt(0, 110), "Analog Ausgabe Slave");
    // The sign is kept and the magnitude cut to 12 bits: 5000 & 4095 = 904.
    EXPECT_EQ(d.textAt(0, 120), "Kanal 0:-904");
    EXPECT_EQ(d.textAt(0, 130), "Kanal 1:+4095");
    EXPECT_EQ(d.textAt(0, 160), "Analog Eingabe Slave");
    EXPECT_EQ(d.textAt(0, 170), "Kanal 0:+0");
    EXPECT_EQ(d.textAt(0, 180), "Kanal 1:+700");
    EXPECT_EQ(d.textAt(0, 1500), "Slave 30:");
    EXPECT_EQ(d.textAt(0, 1510), "allgemeiner Slave");
    EXPECT_EQ(d.textAt(0, 1520), "");
    EXPECT_EQ(d.textAt(0, 200), "Slave 4:");
    EXPECT_EQ(d.textAt(0, 210), "Nicht vorhanden");
    EXPECT_EQ(d.textAt(0, 1550), "Slave 31:");
    EXPECT_EQ(d.textAt(0, 1560), "Nicht vorhanden");

    // Address 0 is never shown, and the three lines after the status line stay empty.
    for (int y : {20, 30, 40})
        EXPECT_EQ(d.textAt(0, y), "") << y;
    for (const auto& t : d.texts)
        EXPECT_NE(t.s, "Slave 0:");
    // Header + two lines per empty address, + description lines per slave.
    EXPECT_EQ(d.texts.size(), 2u + 31u + 27u + 3u + 3u + 3u + 1u);
}

} // namespace
} // namespace zok
