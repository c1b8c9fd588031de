/*
 * Draws the CPU's memory view onto a recording surface and reads the resulting text back, by pixel
 * position with textAt or by whole line with row. With a line height of 15, row n lies at y = n *
 * 15. The tests cover the size of the view, the contents of accumulators and memory dumps,
 * painting limited to the visible rows, and an area that does not fill its last row.
 */
#include <gtest/gtest.h>

#include "core/CPU.h"
#include "core/MemField.h"
#include "support/RecordingDraw.h"
#include "views/CPUInfo.h"

namespace zok {
namespace {

using test::RecordingDraw;

// A dump line is a four-digit address and a space, then 16 bytes of three characters each: 5 + 48
// = 53. The height is 264 lines of text and three empty ones.
TEST(CPUInfo, ExtentOfTheStandardAreas) {
    CPU cpu;
    CPUInfo info(cpu);
    RecordingDraw d(8, 15);
    EXPECT_EQ(info.width(d), 53 * 8);
    EXPECT_EQ(info.height(d), 267 * 15);
}

TEST(CPUInfo, DrawsAccumulatorsAndDumps) {
    CPU cpu;
    cpu.ac = {-1, 0x1234ABCD, 0, 7};
    cpu.mField->setByte(0, 0xAB);
    cpu.mField->setByte(31, 0x01);
    cpu.sField->setByte(15, 0xFF);
    cpu.vField->setByte(4095, 0x5A);
    CPUInfo info(cpu);
    RecordingDraw d(8, 15);
    info.draw(d);

    EXPECT_EQ(d.textAt(0, 0), "Akkumulatoren");
    EXPECT_EQ(d.textAt(0, 15), "AC0:FFFFFFFF AC1:1234ABCD AC2:00000000 AC3:00000007");
    EXPECT_EQ(d.textAt(0, 30), "Merkerspeicher:");
    EXPECT_EQ(d.row(3), "0000 AB 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
    EXPECT_EQ(d.row(4), "0010 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 ");
    EXPECT_EQ(d.textAt(0, 75), "S-speicher:");
    EXPECT_EQ(d.row(6), "0000 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF ");
    EXPECT_EQ(d.textAt(0, 105), "Variablenspeicher:");
    EXPECT_EQ(d.row(8), "0000 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
    EXPECT_EQ(d.row(263), "0FF0 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 5A ");
    EXPECT_EQ(d.rows().size(), 264u) << "three empty lines remain below the last row";

    // Bytes sit at the character cell after what the line already holds.
    EXPECT_EQ(d.textAt(5 * 8, 45), "AB ");
    // Byte 31 is column 15 of its row: 5 + 15 * 3 = 50 characters from the left.
    EXPECT_EQ(d.textAt(50 * 8, 60), "01 ");
    EXPECT_EQ(d.textAt(0, 60), "0010 ");

    // The surface keeps what it recorded, so it is cleared before the second paint; otherwise the
    // old text could still be found.
    cpu.mField->setByte(0, 0x00);
    d.clear();
    info.draw(d);
    EXPECT_EQ(d.textAt(40, 45), "00 ") << "read again at every paint";
}

// A surface that tells which part of the content will be seen.
struct Window : RecordingDraw {
    VisibleRect rect;
    // Returning true says that r has been filled in and painting may be limited to it.
    bool visibleRect(VisibleRect& r) override {
        r = rect;
        return true;
    }
};

TEST(CPUInfo, DumpsOnlyTheRowsInSight) {
    CPU cpu;
    cpu.vField->setByte(0x120, 0x77);
    CPUInfo info(cpu);
    RecordingDraw full;
    info.draw(full);
    Window w;
    w.rect = {0, 25 * 15 + 7, 100, 3 * 15}; // rows 25 to 28, the first and last in part
    info.draw(w);
    // The headings cost little and come along.
    auto heading = [&](int row) { return full.row(row).find_first_of(":n") != std::string::npos; };
    // Headings and the accumulator line are recognised by a colon or an "n", neither of which
    // occurs in the hexadecimal rows.
    for (int row = 0; row < 267; ++row)
        if ((row >= 25 && row <= 28) || heading(row))
            EXPECT_EQ(w.row(row), full.row(row)) << row;
        else
            EXPECT_EQ(w.row(row), "") << row;
    EXPECT_EQ(w.row(26), "0120 77 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ");
}

// The height counts full rows of 16, so 20 bytes give 1. The 8 is made of four headings, the
// accumulator line and three empty lines, which leave room for the partial row.
TEST(CPUInfo, ShortLastRow) {
    CPU cpu;
    cpu.mField = std::make_unique<MemField>(20, 0);
    cpu.mField->setByte(19, 0x13);
    CPUInfo info(cpu);
    RecordingDraw d(8, 15);
    EXPECT_EQ(info.height(d), (1 + 1 + 256 + 8) * 15);
    info.draw(d);
    // Bytes 16 to 19 only, with no padding for the missing twelve. The partial row still takes a
    // whole line, so the next heading stays at y = 75.
    EXPECT_EQ(d.row(4), "0010 00 00 00 13 ");
    EXPECT_EQ(d.textAt(0, 75), "S-speicher:");
}

} // namespace
} // namespace zok
