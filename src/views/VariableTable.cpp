/*
 * Turns operand texts into rows, reads their live values from the CPU as text, and passes the
 * values to force on to the CPU's forces. makeEntry checks each operand before a row is added,
 * replaced or loaded. A value to force is checked by planForce and handed over by applyForce, and
 * the row keeps the text that was entered. Whether an operand is forced is asked of the CPU, under
 * the name stored in the row. load first reads the whole text into new rows, and just then ends
 * the old forces and sets the new ones.
 */
#include "views/VariableTable.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Forces.h"
#include "core/Portable.h"
#include "core/ValueFit.h"
#include "core/Writer.h"
#include "files/WholeFile.h"
#include "operands/OperandParser.h"
#include "operands/OperandSyntax.h"
#include "operands/OperandWidth.h"
#include "operands/Parameter.h"

namespace zok {

namespace {

// Indexed by DisplayFormat, so the order must follow that enum. formatName and parseFormat both
// rest on it, and the names also stand in the saved text.
constexpr const char* formatNames[] = {"BOOL", "DEZ", "HEX", "BIN", "GLEIT"};

// What an operand holds: one of the operand widths, or a timer's or counter's value.
enum class Holds { Bit, Byte, Word, Long, Record };

// The record test comes first, so a timer or counter never reaches the switch over the widths.
Holds holdsOf(const Parameter& p) {
    if (holdsRecord(p)) return Holds::Record;
    switch (operandWidth(p)) {
    case OperandWidth::Bit:
        return Holds::Bit;
    case OperandWidth::Byte:
        return Holds::Byte;
    case OperandWidth::Word:
        return Holds::Word;
    case OperandWidth::Long:
        break;
    }
    return Holds::Long;
}

// The width a value of the row is read and forced in: a timer's or counter's is a word.
OperandWidth widthOf(Holds h) {
    // Indexed by Holds: the fifth entry is the word for Record, and a new enumerator needs its
    // entry here and in the table of readable.
    static constexpr OperandWidth widths[] = {OperandWidth::Bit, OperandWidth::Byte,
                                              OperandWidth::Word, OperandWidth::Long,
                                              OperandWidth::Word};
    return widths[static_cast<int>(h)];
}

int bitsOf(Holds h) {
    return bitsOf(widthOf(h));
}

// Tests the access flag for the one width the row reads in. makeEntry and valueText ask this
// before they read, so an operand that can only be written is never read.
bool readable(const Parameter& p, Holds h) {
    static constexpr std::uint8_t reads[] = {ReadBit, ReadByte, ReadWord, ReadLong, ReadWord};
    return (p.access().direct & reads[static_cast<int>(h)]) != 0;
}

// The bits the operand holds, zero-extended; a timer or counter its value.
std::uint32_t readRaw(Parameter& p, Holds h) {
    switch (h) {
    case Holds::Bit:
        return static_cast<std::uint32_t>(p.getBit());
    case Holds::Byte:
        // The mask undoes sign extension: a byte of -1 widens to 0xFFFFFFFF and comes out as 0xFF.
        return static_cast<std::uint32_t>(p.getByte()) & 0xFF;
    case Holds::Long:
        return static_cast<std::uint32_t>(p.getLong());
    // Words and records share this branch, as both are read through getWord.
    default:
        return static_cast<std::uint32_t>(p.getWord()) & 0xFFFF;
    }
}

// Writes the lowest BITS of V with leading zeros, PERDIGIT bits to a digit. The count rounds up:
// 16 bits at 4 per digit give (16 + 3) / 4 = 4 digits, so 255 becomes 00FF, and a single bit still
// gets one digit.
std::string digits(std::uint32_t v, int bits, int perDigit) {
    const int count = (bits + perDigit - 1) / perDigit;
    std::string out;
    for (int i = count - 1; i >= 0; --i)
        out += "0123456789ABCDEF"[(v >> (i * perDigit)) & ((1u << perDigit) - 1)];
    return out;
}

// Control characters as `\0`, `\xHH`, the rest as it is. A line break stays: a line of the
// file holds none, so one in the text is the message's own, before its hint.
std::string visible(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Compared as unsigned, so the bytes from 0x80 up, as in UTF-8 umlauts, are not taken for
        // control characters. 0x1B becomes \x1B.
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += c;
        } else if (b == 0) {
            out += "\\0";
        } else if (b < 0x20 || b == 0x7F) {
            static const char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Never returns, so the checks that call it need no else: what follows may rely on the condition
// having held.
[[noreturn]] void refuse(const std::string& text) {
    throw CPUException(text);
}

// Only TEXT is converted, so PREFIX must be given in capitals. A text shorter than the prefix does
// not match.
bool startsWithUpper(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A line of help for the names learners bring from other controllers' syntax.
std::string operandHint(const std::string& text) {
    if (startsWithUpper(text, "AIW") || startsWithUpper(text, "AQW"))
        return "\nHinweis: Analogeingänge heißen AEW0.., Analogausgänge AAW0..";
    if (startsWithUpper(text, "C")) return "\nHinweis: Zähler heißen Z0..Z255";
    if (startsWithUpper(text, "I")) return "\nHinweis: Eingänge heißen E (E0.0, EB0, EW0, ED0)";
    if (startsWithUpper(text, "Q")) return "\nHinweis: Ausgänge heißen A (A0.0, AB0, AW0, AD0)";
    // An empty hint leaves the message of makeEntry as it is.
    return {};
}

// A value to force, checked against the operand: its width and its bits.
struct ForcePlan {
    ForceWidth width;
    std::int32_t value;
};

// Checks VALUE text against operand and format without touching the CPU, and raises a CPUException
// if it does not fit. load can therefore call it just for the check and drop the result.
ForcePlan planForce(Holds h, DisplayFormat format, const std::string& text) {
    OperandSyntax c;
    bool constant = false;
    // A text that does not parse leaves CONSTANT false, so it ends in the same refusal as one that
    // parses as an operand.
    try {
        c = parseOperandSyntax(text);
        constant = c.isConstant();
    } catch (const CPUException&) {
    }
    if (!constant) refuse("Der Wert '" + text + "' ist keine Zahl");
    if (c.form == OperandSyntax::Form::Real) {
        if (format != DisplayFormat::Gleit)
            refuse("Der Gleitpunktwert " + text + " braucht das Format GLEIT");
        // Stored it would be an infinity, which cannot be written either.
        if (!std::isfinite(c.real))
            refuse("Der Wert " + text +
                   " passt nicht in eine Gleitpunktzahl (-3.40282E+38..3.40282E+38)");
        return {ForceWidth::Real, bitCast<std::int32_t>(c.real)};
    }
    // A whole number is accepted for GLEIT too, but must become a float before its bits are taken:
    // 1 is stored as 0x3F800000, not as 0x00000001.
    if (format == DisplayFormat::Gleit)
        return {ForceWidth::Real, bitCast<std::int32_t>(static_cast<float>(c.integer))};
    // Unsigned or signed in the width, as a constant of the program would be.
    const std::int64_t whole = c.whole();
    // BOOL narrows the width to a bit whatever the operand holds, so a timer or counter shown as
    // BOOL is forced as a bit and not as its word.
    const OperandWidth width = format == DisplayFormat::Bool ? OperandWidth::Bit : widthOf(h);
    const FitRange r = fitRange(bitsOf(width));
    if (whole < r.min || whole > r.max)
        refuse("Der Wert " + text + " passt nicht zum Operanden (" + std::to_string(r.min) + ".." +
               std::to_string(r.max) + ")");
    return {forceWidthOf(width), c.integer};
}

} // namespace

const char* formatName(DisplayFormat format) {
    return formatNames[static_cast<int>(format)];
}

// The match is exact, including case: "HEX" gives Hex, while "hex" gives nothing.
std::optional<DisplayFormat> parseFormat(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(formatNames)); ++i)
        if (name == formatNames[i]) return static_cast<DisplayFormat>(i);
    return std::nullopt;
}

VariableTable::VariableTable(CPU& cpu) : cpu_(cpu) {}

// The forces stay with the CPU: closing the table does not let go of the machine.
VariableTable::~VariableTable() = default;

// Builds a complete row without touching the table, so a refusal here leaves the rows and their
// forces alone.
VariableTable::Entry VariableTable::makeEntry(const std::string& text,
                                              std::optional<DisplayFormat> format) const {
    Entry e;
    try {
        e.operand = parseOperand(cpu_, text);
    } catch (const CPUException& error) {
        // Named, as the text may stand among others in a file.
        refuse(text + ": " + error.message() + operandHint(text));
    }
    if (e.operand->kind() == KindConstant)
        refuse("Eine Konstante ist kein Operand der Variablentabelle: " + text);
    if (e.operand->kind() == KindSubroutine)
        refuse("Ein Unterprogrammname ist kein Operand der Variablentabelle: " + text);
    const Holds h = holdsOf(*e.operand);
    const DisplayFormat f =
        format.value_or(h == Holds::Bit ? DisplayFormat::Bool : DisplayFormat::Dez);
    // Timers and counters pass with BOOL, where valueText shows their bit instead of their value.
    if (f == DisplayFormat::Bool && h != Holds::Bit && h != Holds::Record)
        refuse("Das Format BOOL passt nur zu Bits, Zeiten und Zählern");
    if (f == DisplayFormat::Gleit && h != Holds::Long)
        refuse("Das Format GLEIT passt nur zu Doppelwörtern");
    // An address outside its area fails here, with the area's own text.
    if (readable(*e.operand, h)) readRaw(*e.operand, h);
    // The name from forceName replaces the text entered. Forces are looked up and ended by it,
    // applyForce parses it again, and save writes it.
    e.row.operand = forceName(*e.operand);
    e.row.format = f;
    return e;
}

void VariableTable::add(const std::string& operand, std::optional<DisplayFormat> format) {
    rows_.push_back(makeEntry(operand, format));
}

// The new entry is built before the old force ends, so a refused edit leaves the old row still
// forced. The new row starts without a force. An index out of range, a negative one included,
// raises std::out_of_range from at().
void VariableTable::edit(int i, const std::string& operand, std::optional<DisplayFormat> format) {
    Entry& old = rows_.at(static_cast<std::size_t>(i));
    Entry e = makeEntry(operand, format);
    dropForce(old);
    old = std::move(e);
}

void VariableTable::remove(int i) {
    // at() checks the index before the erase, which does not. The force must end first, as the
    // entry is gone afterwards.
    Entry& e = rows_.at(static_cast<std::size_t>(i));
    dropForce(e);
    rows_.erase(rows_.begin() + i);
}

// The plan comes first, so a bad value never reaches the forces. The operand is parsed anew for
// the forces, as the row keeps its own for reading.
void VariableTable::applyForce(const Entry& e, const std::string& value) {
    const ForcePlan plan = planForce(holdsOf(*e.operand), e.row.format, value);
    cpu_.forces.force(parseOperand(cpu_, e.row.operand), plan.width, plan.value);
}

// A row that forces nothing itself leaves a force set by other means in place.
void VariableTable::dropForce(const Entry& e) {
    if (e.row.forceValue) cpu_.forces.unforce(e.row.operand);
}

void VariableTable::force(int i, const std::string& value) {
    Entry& e = rows_.at(static_cast<std::size_t>(i));
    // Must come before the text is stored: if it throws, the row keeps its former force value.
    applyForce(e, value);
    e.row.forceValue = value;
}

void VariableTable::unforce(int i) {
    Entry& e = rows_.at(static_cast<std::size_t>(i));
    // Unlike dropForce this does not ask whether the row set the force, so it also ends one set
    // elsewhere.
    cpu_.forces.unforce(e.row.operand);
    e.row.forceValue.reset();
}

bool VariableTable::isForced(int i) const {
    return cpu_.forces.isForced(row(i).operand);
}

std::string VariableTable::valueText(int i) const {
    const Entry& e = rows_.at(static_cast<std::size_t>(i));
    Parameter& p = *e.operand;
    const Holds h = holdsOf(p);
    // A write-only operand (AAW) shows what it is forced to, or nothing.
    if (!readable(p, h)) return e.row.forceValue && isForced(i) ? *e.row.forceValue : "";
    StringWriter w;
    try {
        switch (e.row.format) {
        case DisplayFormat::Bool:
            w.putInt(p.getBit());
            break;
        // Words, counters and longs are shown signed, the rest unsigned: a raw 0xFFFF is -1 in a
        // word but 65535 in a timer.
        case DisplayFormat::Dez: {
            const std::uint32_t v = readRaw(p, h);
            if (h == Holds::Word || (h == Holds::Record && p.kind() == KindCounter))
                w.putInt(static_cast<std::int16_t>(v));
            else if (h == Holds::Long)
                w.putInt(static_cast<std::int32_t>(v));
            else
                w.putUnsigned(v);
            break;
        }
        case DisplayFormat::Hex:
            w.putString("16#" + digits(readRaw(p, h), bitsOf(h), 4));
            break;
        case DisplayFormat::Bin:
            w.putString("2#" + digits(readRaw(p, h), bitsOf(h), 1));
            break;
        case DisplayFormat::Gleit:
            // makeEntry lets GLEIT through just for operands of 32 bits, so no other width arrives
            // here.
            w.putFloat(p.getReal());
            break;
        }
    } catch (const CPUException&) {
        // A failed read gives an empty text instead of an exception, so one row cannot stop the
        // display of the others.
        return {};
    }
    return w.take();
}

// A force value is written only while the CPU still forces the operand. One released elsewhere is
// left out, so loading the text does not bring it back.
std::string VariableTable::save() const {
    std::string out;
    for (const Entry& e : rows_) {
        out += e.row.operand + ' ' + formatName(e.row.format);
        if (e.row.forceValue && cpu_.forces.isForced(e.row.operand))
            out += " FORCE " + *e.row.forceValue;
        out += '\n';
    }
    return out;
}

void VariableTable::load(const std::string& text) {
    std::vector<Entry> loaded;
    std::vector<int> lineOf;
    // A byte-order mark, as editors write one, is no part of the first row.
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Splitting at white space also drops the carriage return that getline leaves on lines
        // ending in CR LF.
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty()) continue;
        const std::string where = "Zeile " + std::to_string(number) + ": ";
        // The words of a bad line may hold any byte: shown so that a NUL cannot cut the text.
        const auto bad = [&](const std::string& why) { refuse(where + visible(why)); };
        if ((w.size() != 2 && w.size() != 4) || (w.size() == 4 && w[2] != "FORCE"))
            bad("erwartet wird OPERAND FORMAT [FORCE WERT]");
        const auto format = parseFormat(w[1]);
        // bad() throws, so FORMAT holds a value from here on.
        if (!format) bad("unbekanntes Format " + w[1] + " (BOOL, DEZ, HEX, BIN, GLEIT)");
        try {
            Entry e = makeEntry(w[0], format);
            if (w.size() == 4) {
                // Called for its check alone: a value that does not fit is found while the old
                // table and its forces are still untouched.
                planForce(holdsOf(*e.operand), *format, w[3]);
                e.row.forceValue = w[3];
            }
            loaded.push_back(std::move(e));
            lineOf.push_back(number);
        } catch (const CPUException& error) {
            bad(error.message());
        }
    }
    // The old forces end before the new ones are set. The other way round, an operand in both
    // tables would lose its new force, as forces are ended by name.
    std::vector<Entry> old = std::move(rows_);
    for (const Entry& e : old)
        dropForce(e);
    rows_ = std::move(loaded);
    // Declared outside the try, so the handler can still tell which row failed.
    std::size_t i = 0;
    try {
        for (; i < rows_.size(); ++i)
            if (rows_[i].row.forceValue) applyForce(rows_[i], *rows_[i].row.forceValue);
    } catch (const CPUException& error) {
        // A write the operand refuses (a read-only byte): back to the table as it was.
        for (const Entry& e : rows_)
            dropForce(e);
        rows_ = std::move(old);
        for (const Entry& e : rows_)
            if (e.row.forceValue) try {
                    // Each row has its own try, so one that is refused does not keep the later
                    // ones from being forced again.
                    applyForce(e, *e.row.forceValue);
                } catch (const CPUException&) {
                }
        refuse("Zeile " + std::to_string(lineOf[i]) + ": " + error.message());
    }
}

void VariableTable::saveFile(const std::string& path) const {
    if (!writeWholeFile(path, save()).empty())
        refuse("Die Datei " + path + " kann nicht geschrieben werden");
}

void VariableTable::loadFile(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // Tested first because some platforms open a directory as a stream without an error. With the
    // error code a failed test does not throw. Binary mode hands the bytes to load unchanged.
    if (!std::filesystem::is_directory(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) refuse("Die Datei " + path + " kann nicht gelesen werden");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) refuse("Die Datei " + path + " kann nicht gelesen werden");
    // An empty file arrives as an empty text, which leaves the table without rows.
    load(text.str());
}

} // namespace zok
