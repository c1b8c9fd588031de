/*
 * Runs a VariableTable against a real CPU, from the values its rows show to the text file they are
 * saved in. The tests write to the CPU's memory and read it back through the table, or force
 * through the table and look at the CPU. Both sides share that one CPU, so a force made in a row
 * shows up in the memory and in the CPU's own list of forces. Refusals arrive as CPUException and
 * are compared by their whole text, and after a refusal the tests check that rows, forces and
 * files are as before.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Forces.h"
#include "core/Portable.h"
#include "views/VariableTable.h"

namespace zok {
namespace {

// Returns the message of the CPUException that fn throws, or an empty string when it throws
// nothing. A call that wrongly succeeds therefore fails the comparison with an expected text.
// Exceptions of another type pass through and fail the test.
template <class Fn> std::string errorOf(Fn&& fn) {
    try {
        fn();
    } catch (const CPUException& e) {
        return e.message();
    }
    return "";
}

class VariableTableTest : public ::testing::Test {
protected:
    CPU cpu;
    // Built from cpu, so it has to be declared after it: members are constructed in the order of
    // declaration and destroyed in reverse.
    VariableTable table{cpu};
};

TEST_F(VariableTableTest, ValuesInEveryFormat) {
    cpu.mField->setByte(0, 0x81);
    // The top bit is set, so DEZ reads the word as signed: 0xFFFE shows as -2. The byte 0x81 above
    // shows as 129, without a sign.
    cpu.vField->setWord(10, 0xFFFE);
    // The bits of 1.5 are copied unchanged into the double word, so one row can show +1.5 and
    // another the pattern 16#3FC00000.
    cpu.vField->setLong(20, zok::bitCast<std::int32_t>(1.5f));
    cpu.eField->setBit(0, 3, 1);
    // The count is not zero, yet BOOL shows 0 for Z5: that format does not test the count for
    // being nonzero.
    cpu.counters[5].value = -3;
    struct Case {
        const char* operand;
        // With nullopt the table picks the format itself, and shownAs holds its choice: BOOL for
        // the bit E0.3, DEZ for MB0, Z5, T37 and AAW0.
        std::optional<DisplayFormat> format;
        const char* shown;
        DisplayFormat shownAs;
    };
    const Case cases[] = {
        {"E0.3", std::nullopt, "1", DisplayFormat::Bool},
        {"E0.3", DisplayFormat::Bin, "2#1", DisplayFormat::Bin},
        {"MB0", std::nullopt, "129", DisplayFormat::Dez},
        {"MB0", DisplayFormat::Hex, "16#81", DisplayFormat::Hex},
        {"MB0", DisplayFormat::Bin, "2#10000001", DisplayFormat::Bin},
        {"VW10", DisplayFormat::Dez, "-2", DisplayFormat::Dez},
        {"VW10", DisplayFormat::Hex, "16#FFFE", DisplayFormat::Hex},
        {"VD20", DisplayFormat::Gleit, "+1.5", DisplayFormat::Gleit},
        {"VD20", DisplayFormat::Hex, "16#3FC00000", DisplayFormat::Hex},
        {"Z5", std::nullopt, "-3", DisplayFormat::Dez},
        {"Z5", DisplayFormat::Bool, "0", DisplayFormat::Bool},
        {"T37", std::nullopt, "0", DisplayFormat::Dez},
        {"AC1", DisplayFormat::Dez, "0", DisplayFormat::Dez},
        {"AAW0", std::nullopt, "", DisplayFormat::Dez}, // write-only: nothing to show
    };
    for (const Case& c : cases) {
        table.add(c.operand, c.format);
        // The rows pile up in one table, and add puts the new one at the end.
        const int i = table.size() - 1;
        EXPECT_EQ(table.row(i).operand, c.operand);
        EXPECT_EQ(table.row(i).format, c.shownAs) << c.operand;
        EXPECT_EQ(table.valueText(i), c.shown) << c.operand;
    }
}

TEST_F(VariableTableTest, RefusedRowsChangeNothing) {
    table.add("MB0");
    const struct {
        const char* operand;
        std::optional<DisplayFormat> format;
        std::string error;
    } cases[] = {
        {"5", std::nullopt, "Eine Konstante ist kein Operand der Variablentabelle: 5"},
        {"SBR0", std::nullopt, "Ein Unterprogrammname ist kein Operand der Variablentabelle: SBR0"},
        {"E8.0", std::nullopt, translate("Out of field read")}, // the system's own text
        {"MB0", DisplayFormat::Bool, "Das Format BOOL passt nur zu Bits, Zeiten und Zählern"},
        {"MW0", DisplayFormat::Gleit, "Das Format GLEIT passt nur zu Doppelwörtern"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { table.add(c.operand, c.format); }), c.error) << c.operand;
        // The same bad input goes through edit on the one good row, which must give the same text
        // and leave MB0 in place.
        EXPECT_EQ(errorOf([&] { table.edit(0, c.operand, c.format); }), c.error) << c.operand;
    }
    EXPECT_NE(errorOf([&] { table.add("XY1"); }), ""); // the operand parser's text
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.row(0).operand, "MB0");
}

TEST_F(VariableTableTest, ForceHoldsUntilUnforcedOrRemoved) {
    table.add("MB0");
    table.add("VD4", DisplayFormat::Gleit);
    table.add("A0.1");
    table.force(0, "16#7F");
    table.force(1, "2.5");
    table.force(2, "1");
    EXPECT_EQ(cpu.mField->getByte(0), 0x7F); // at once
    // shownValue is valueText with a blank and F added while the row is forced.
    EXPECT_EQ(table.shownValue(0), "127 F");
    EXPECT_EQ(table.shownValue(1), "+2.5 F");
    // Overwrites two forced places behind the table's back. The cycle has to put the forced values
    // back, so MB0 reads 127 again and not 0.
    cpu.mField->setByte(0, 0);
    cpu.aField->setBit(0, 1, 0);
    cpu.cycle();
    EXPECT_EQ(table.valueText(0), "127");
    EXPECT_EQ(table.valueText(2), "1");

    table.unforce(0);
    EXPECT_FALSE(table.isForced(0));
    EXPECT_EQ(table.shownValue(0), "127"); // kept until something changes it
    table.remove(2);
    EXPECT_FALSE(cpu.forces.isForced("A0.1"));
    // Row 0 is unforced and the A0.1 row is gone, so VD4 holds the last force. Once the edit ends
    // it, the CPU's list is empty.
    table.edit(1, "VD8", DisplayFormat::Dez); // a new row: the old force ends
    EXPECT_TRUE(cpu.forces.empty());

    EXPECT_EQ(errorOf([&] { table.force(0, "300"); }),
              "Der Wert 300 passt nicht zum Operanden (-128..255)");
    EXPECT_EQ(errorOf([&] { table.force(0, "1.5"); }),
              "Der Gleitpunktwert 1.5 braucht das Format GLEIT");
    EXPECT_EQ(errorOf([&] { table.force(0, "abc"); }), "Der Wert 'abc' ist keine Zahl");
    // None of the three refused values may leave a force behind.
    EXPECT_TRUE(cpu.forces.empty());
}

TEST_F(VariableTableTest, SavesAndLoadsAsText) {
    table.add("E0.0");
    table.add("VW10", DisplayFormat::Hex);
    table.force(1, "16#ABCD");
    const std::string text = table.save();
    // A forced row carries its value in the row's own format, here HEX, so that loading it gives
    // the same force again.
    EXPECT_EQ(text, "E0.0 BOOL\nVW10 HEX FORCE 16#ABCD\n");

    // A second CPU, whose VW10 was never written here: the 0xABCD found in it below can only come
    // from the load.
    CPU other;
    VariableTable loaded(other);
    // The line break in front makes an empty first line, which load has to skip.
    loaded.load("\n" + text);
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded.row(1).format, DisplayFormat::Hex);
    EXPECT_TRUE(loaded.isForced(1));
    EXPECT_EQ(other.vField->getWord(10), 0xABCD);
    EXPECT_EQ(loaded.save(), text);
    // A byte-order mark, as editors write one, is skipped.
    CPU third;
    VariableTable withMark(third);
    withMark.load("\xEF\xBB\xBF" + text);
    EXPECT_EQ(withMark.save(), text);

    // A bad line names itself and leaves the table as it was.
    const struct {
        // A std::string and not a char pointer, because one text holds a zero byte. That case
        // gives its length, 8, since a plain literal would end at the zero.
        std::string text;
        std::string error;
    } bad[] = {
        {"MB0 DEZ\nMB1\n", "Zeile 2: erwartet wird OPERAND FORMAT [FORCE WERT]"},
        {"MB0 OKT\n", "Zeile 1: unbekanntes Format OKT (BOOL, DEZ, HEX, BIN, GLEIT)"},
        {"MB0 DEZ HOLD 1\n", "Zeile 1: erwartet wird OPERAND FORMAT [FORCE WERT]"},
        {"MB0 DEZ FORCE 999\n", "Zeile 1: Der Wert 999 passt nicht zum Operanden (-128..255)"},
        // a real that 32 bits cannot hold, as an infinity cannot be written
        {"VD0 GLEIT FORCE 1e999\n",
         "Zeile 1: Der Wert 1e999 passt nicht in eine Gleitpunktzahl (-3.40282E+38..3.40282E+38)"},
        {"VD0 GLEIT FORCE -3.5e38\n", "Zeile 1: Der Wert -3.5e38 passt nicht in eine "
                                      "Gleitpunktzahl (-3.40282E+38..3.40282E+38)"},
        // control characters shown, so that none cuts or garbles the message
        {std::string("MB0 D\0Z\n", 8),
         "Zeile 1: unbekanntes Format D\\0Z (BOOL, DEZ, HEX, BIN, GLEIT)"},
        {"MB0 \x1B[31m\x7F\n",
         "Zeile 1: unbekanntes Format \\x1B[31m\\x7F (BOOL, DEZ, HEX, BIN, GLEIT)"},
        {"MB0 DEZ\nMB99 DEZ\n", "Zeile 2: " + std::string(translate("Out of field read"))},
        // the token it did not know, and a line of help for names of other syntaxes
        {"MB0 DEZ\nQQ9.9 BOOL\n",
         "Zeile 2: QQ9.9: " + std::string(translate("Unknown Parameter Type")) +
             "\nHinweis: Ausgänge heißen A (A0.0, AB0, AW0, AD0)"},
        {"C0 DEZ\n", "Zeile 1: C0: " + std::string(translate("Unknown Parameter Type")) +
                         "\nHinweis: Zähler heißen Z0..Z255"},
        {"ib0 DEZ\n", "Zeile 1: ib0: " + std::string(translate("Unknown Parameter Type")) +
                          "\nHinweis: Eingänge heißen E (E0.0, EB0, EW0, ED0)"},
        {"AIW0 DEZ\n", "Zeile 1: AIW0: Es wird eine Bitnummer erwartet\nHinweis: "
                       "Analogeingänge heißen AEW0.., Analogausgänge AAW0.."},
        {"E0.9 BOOL\n", "Zeile 1: E0.9: Die Bitnummer ist nicht im Bereich von 0 bis 7"},
        {"XY DEZ\n", "Zeile 1: XY: " + std::string(translate("Unknown Parameter Type"))},
        // a force the operand refuses only shows when it is made
        {"MB0 DEZ FORCE 1\nSMB0 DEZ FORCE 1\n",
         "Zeile 2: " + std::string(translate(forcedSystemBytes))},
    };
    // The table still holds the two rows loaded above, and each bad text is tried on top of them.
    for (const auto& b : bad) {
        EXPECT_EQ(errorOf([&] { loaded.load(b.text); }), b.error) << b.text;
        // The saved text covers operands, formats and the force on VW10, so one comparison shows
        // that all of them survived.
        EXPECT_EQ(loaded.save(), text) << b.text;
        // Matters for the last case: its first line is a valid force on MB0, and the refusal of
        // the second line must not leave it standing.
        EXPECT_FALSE(other.forces.isForced("MB0")) << b.text;
    }
}

// A saved table replaces the file whole, as every saved file of the program: a link stays a
// link, the file keeps its permissions, no temporary is left beside it, and a save that fails
// leaves the old file as it was.
TEST_F(VariableTableTest, SavesItsFileWholeThroughLinksKeepingTheMode) {
    namespace fs = std::filesystem;
    std::string folder = (fs::temp_directory_path() / "zok-vartable-XXXXXX").string();
    // mkdtemp writes the unique name over the six X in place, so it needs the string's own
    // writable buffer.
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const fs::path dir(folder);
    const auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const fs::path real = dir / "real.vt";
    const fs::path link = dir / "table.vt";
    // The stream is a temporary and closes at the end of the statement, so the old text is in the
    // file before the table is saved.
    std::ofstream(real) << "old\n";
    ::chmod(real.c_str(), 0640);
    // The target is relative and is looked up in the link's own folder.
    fs::create_symlink("real.vt", link);

    table.add("MB0");
    table.saveFile(link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    // Reads the target, not the link, to show that the text went through to it.
    EXPECT_EQ(read(real), "MB0 DEZ\n");
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions set above.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // The file and the link make two; a temporary left behind would be a third.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);

    // Into a folder that does not exist: refused, nothing written anywhere.
    const std::string missing = (dir / "none" / "t.vt").string();
    EXPECT_EQ(errorOf([&] { table.saveFile(missing); }),
              "Die Datei " + missing + " kann nicht geschrieben werden");
    // Root may write in spite of the permission bits, so a folder set to 0500 would not make the
    // save fail.
    if (::geteuid() != 0) {
        ::chmod(dir.c_str(), 0500);
        // One more row makes the table differ from the file, so a save that got through would show
        // in the text read below.
        table.add("MB1");
        EXPECT_EQ(errorOf([&] { table.saveFile(link.string()); }),
                  "Die Datei " + link.string() + " kann nicht geschrieben werden");
        EXPECT_EQ(read(real), "MB0 DEZ\n");
        ::chmod(dir.c_str(), 0700);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
    // Needs the write permission given back above, as entries cannot be removed from a folder set
    // to 0500.
    fs::remove_all(dir);
}

} // namespace
} // namespace zok
