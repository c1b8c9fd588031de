/*
 * Reads the Markdown tables of the built-in reference pages into rows and makes the editor's hover
 * and completion texts from them. The constructor reads the plant page and then the instruction
 * page, and afterwards looks up each mnemonic of the mnemonic table once and stores its row and
 * column. Operands are matched against the rows at each call, by bit range or by area. The free
 * functions at the end pick the pages of a language through builtIn() and format what they find
 * there.
 */
#include "edit/ReferencePages.h"

#include <charconv>
#include <optional>

#include "instructions/MnemonicTable.h"

namespace zok::edit {

// Generated at build time from docs/instructions.md and docs/plant.md, and their German pages.
extern const char* const instructionsPage;
extern const char* const plantPage;
extern const char* const germanInstructionsPage;
extern const char* const germanPlantPage;

namespace {

// Strips spaces and carriage returns, so pages with either kind of line ending read the same; tabs
// stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// "| `U` | And |" gives "`U`" and "And". Only one outer bar is removed on each side, and empty
// inner cells are kept, so a cell's index matches its header's. An empty line gives one empty
// cell.
std::vector<std::string> cellsOf(std::string_view line) {
    line = trim(line);
    if (!line.empty() && line.front() == '|') line.remove_prefix(1);
    if (!line.empty() && line.back() == '|') line.remove_suffix(1);
    std::vector<std::string> cells;
    for (;;) {
        const std::size_t bar = line.find('|');
        cells.emplace_back(trim(line.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        line.remove_prefix(bar + 1);
    }
    return cells;
}

// The texts between pairs of backquotes: "`E0.0`..`E0.7`" gives E0.0 and E0.7. A quote left open
// ends the search. The views point into the cell, which must outlive them.
std::vector<std::string_view> quoted(std::string_view cell) {
    std::vector<std::string_view> found;
    for (std::size_t at = cell.find('`'); at != std::string_view::npos;) {
        const std::size_t close = cell.find('`', at + 1);
        if (close == std::string_view::npos) break;
        found.push_back(cell.substr(at + 1, close - at - 1));
        at = cell.find('`', close + 1);
    }
    return found;
}

// A bit address as the pages write it ("E0.3"): area letters, byte, bit.
struct BitAddress {
    std::string area;
    int byte = 0;
    int bit = 0;
    // Numbers bits across byte borders, E1.2 being 10, so that a range check is a plain
    // comparison. The callers compute address * 8 + bit for a key in the same way.
    int ordinal() const { return byte * 8 + bit; }
};

// The whole text must have this form: "EB0" and "E0" fail for want of a dot, "E0.8" for its bit
// number.
std::optional<BitAddress> bitAddress(std::string_view text) {
    BitAddress a;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z')
        ++i;
    if (i == 0) return std::nullopt;
    a.area = text.substr(0, i);
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data() + i, end, a.byte);
    if (ec != std::errc() || p == end || *p != '.') return std::nullopt;
    auto [q, ec2] = std::from_chars(p + 1, end, a.bit);
    if (ec2 != std::errc() || q != end || a.bit > 7) return std::nullopt;
    return a;
}

std::string letters(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] >= 'A' && text[i] <= 'Z')
        ++i;
    return std::string(text.substr(0, i));
}

// "Swt0..Swt7" in a text about E0.0..E0.7 names, for E0.3, Swt3.
std::string narrowed(std::string text, int offset) {
    // For "Swt0..Swt7" and offset 3 the scan goes back from the dots over "0" and then "Swt",
    // finds "Swt" again behind the dots, and replaces the whole range by "Swt" and 0 + 3. Only the
    // first range that fits is replaced.
    for (std::size_t dots = text.find(".."); dots != std::string::npos;
         dots = text.find("..", dots + 2)) {
        std::size_t nameStart = dots, digitsStart = dots;
        while (digitsStart > 0 && std::isdigit(static_cast<unsigned char>(text[digitsStart - 1])))
            --digitsStart;
        nameStart = digitsStart;
        while (nameStart > 0 && std::isalpha(static_cast<unsigned char>(text[nameStart - 1])))
            --nameStart;
        // Dots without a name and number before them, as in "0..7", are no range of names and stay
        // as they are.
        if (nameStart == digitsStart || digitsStart == dots) continue;
        const std::string name = text.substr(nameStart, digitsStart - nameStart);
        if (text.compare(dots + 2, name.size(), name) != 0) continue;
        std::size_t endDigits = dots + 2 + name.size();
        while (endDigits < text.size() && std::isdigit(static_cast<unsigned char>(text[endDigits])))
            ++endDigits;
        const int low = std::stoi(text.substr(digitsStart, dots - digitsStart));
        text.replace(nameStart, endDigits - nameStart, name + std::to_string(low + offset));
        return text;
    }
    return text;
}

} // namespace

// Both languages are read at the first call, whichever is asked for, and kept until the program
// ends, so row pointers taken from them stay valid.
const ReferencePages& ReferencePages::builtIn(Language language) {
    static const ReferencePages english(instructionsPage, plantPage, Language::English);
    static const ReferencePages german(germanInstructionsPage, germanPlantPage, Language::German);
    return language == Language::English ? english : german;
}

// The order of the two reads is the order of the rows, which puts the plant's rows first in
// operandRows() and in search(). The mnemonics can be looked up only when both pages are in. The
// operand section's title must equal the heading in the page of that language, or no row matches
// by area.
ReferencePages::ReferencePages(std::string_view instructions, std::string_view plant,
                               Language language)
    : operandsSection(language == Language::English ? "Operands" : "Operanden") {
    read(plant, true);
    read(instructions, false);
    for (const MnemonicRow& row : mnemonicTable()) {
        std::size_t column = 0;
        // The row is kept as an index, which stays right if the rows are copied or moved with the
        // object. A mnemonic that no page names gets no entry.
        if (const ReferenceRow* found = search(row.mnemonic, &column))
            byMnemonic.emplace(row.mnemonic,
                               std::pair{static_cast<std::size_t>(found - rows.data()), column});
    }
}

// A table shows itself only at its separator line, so the header is taken from the line before it,
// and the header line itself passes as ordinary text. Rows are collected until a line that does
// not begin with a bar, or a heading, ends the table.
void ReferencePages::read(std::string_view page, bool plant) {
    std::string section;
    std::vector<std::string> headers;
    std::string headerLine;
    bool inTable = false;
    // A view into the page's own characters; it stays valid although the page view is shortened
    // with each line.
    std::string_view previous;
    while (!page.empty()) {
        const std::size_t nl = page.find('\n');
        const std::string_view line = trim(page.substr(0, nl));
        page.remove_prefix(nl == std::string_view::npos ? page.size() : nl + 1);
        if (line.starts_with("#")) {
            section = trim(line.substr(line.find_first_not_of('#')));
            inTable = false;
        } else if (line.starts_with("|---") || line.starts_with("| ---")) {
            headers = cellsOf(previous);
            headerLine = std::string(previous) + "\n" + std::string(line);
            inTable = true;
        } else if (inTable && line.starts_with("|")) {
            ReferenceRow row;
            row.section = section;
            row.headers = headers;
            // The row may have fewer or more cells than the header; code that pairs the two checks
            // both sizes.
            row.cells = cellsOf(line);
            row.headerLine = headerLine;
            row.rowLine = line;
            if (plant) plantRows.push_back(rows.size());
            rows.push_back(std::move(row));
        } else {
            inTable = false;
        }
        previous = line;
    }
}

// Without a match the column is left untouched, so callers set it to 0 beforehand.
const ReferenceRow* ReferencePages::mnemonicRow(std::string_view mnemonic,
                                                std::size_t* column) const {
    const auto it = byMnemonic.find(mnemonic);
    if (it == byMnemonic.end()) return nullptr;
    if (column) *column = it->second.second;
    return &rows[it->second.first];
}

// Only the constructor needs this walk over all rows. A column above 0 tells the caller that the
// mnemonic stands under a header, with the row's first cell as the other half of its description.
const ReferenceRow* ReferencePages::search(std::string_view mnemonic, std::size_t* column) const {
    // A row naming the mnemonic in its first cell describes it; another names it in passing.
    for (int pass = 0; pass < 2; ++pass)
        for (const ReferenceRow& row : rows)
            for (std::size_t c = pass == 0 ? 0 : 1; c < (pass == 0 ? 1 : row.cells.size()); ++c)
                for (std::string_view q : quoted(row.cells[c]))
                    if (q == mnemonic) {
                        if (column) *column = c;
                        return &row;
                    }
    return nullptr;
}

std::vector<const ReferenceRow*> ReferencePages::operandRows(const OperandKey& key) const {
    std::vector<const ReferenceRow*> found;
    const std::string area = areaName(key.area);
    for (const ReferenceRow& row : rows) {
        if (row.cells.empty()) continue;
        const auto names = quoted(row.cells[0]);
        if (names.empty()) continue;
        bool match = false;
        // Timers, counters and accumulators also have width 0 but carry a number instead of a bit
        // address, so they are matched by area alone, as are bytes and wider operands.
        if (key.width == 0 && key.area != Area::T && key.area != Area::Z && key.area != Area::AC) {
            const auto first = bitAddress(names[0]);
            // Two quoted names form a range only when joined by dots; otherwise just the first
            // name counts. For `E0.0`..`E0.7`, E0.3 is 3 and lies in 0 to 7, while E1.0 is 8 and
            // does not.
            const bool range = names.size() >= 2 && row.cells[0].find("`..`") != std::string::npos;
            const auto last = range ? bitAddress(names[1]) : first;
            const int at = key.address * 8 + key.bit;
            match = first && last && first->area == area && last->area == area &&
                    first->ordinal() <= at && at <= last->ordinal();
        }
        // The operand table names each area by its first operand.
        if (!match && row.section == operandsSection && letters(names[0]) == area) match = true;
        if (match) found.push_back(&row);
    }
    return found;
}

// An unknown mnemonic gives an empty text.
std::string mnemonicHover(std::string_view mnemonic, Language language) {
    std::size_t column = 0;
    const ReferenceRow* row = ReferencePages::builtIn(language).mnemonicRow(mnemonic, &column);
    if (!row) return {};
    std::string text = "**" + std::string(mnemonic) + "** (" + row->section + ")";
    if (column > 0 && column < row->headers.size())
        text += ": " + row->headers[column] + ", " + row->cells[0];
    // The separator line is part of headerLine; without it Markdown would not show the row as a
    // table.
    text += "\n\n" + row->headerLine + "\n" + row->rowLine;
    return text;
}

// Each matching row becomes a paragraph of its own, without its first cell, since the title
// already names the operand. With no match the title stands alone.
std::string operandHover(const OperandKey& key, std::string_view written, Language language) {
    std::string text = "**" + std::string(written) + "**";
    for (const ReferenceRow* row : ReferencePages::builtIn(language).operandRows(key)) {
        const auto first = quoted(row->cells[0]);
        const auto low = first.empty() ? std::nullopt : bitAddress(first[0]);
        // The distance in bits from the row's first address: E1.2 in a row that starts at E1.0
        // gives 10 - 8 = 2, which picks the third name of a range.
        const int offset = low ? key.address * 8 + key.bit - low->ordinal() : 0;
        std::string line;
        for (std::size_t c = 1; c < row->cells.size(); ++c) {
            if (row->cells[c].empty() || row->cells[c] == "—") continue;
            if (!line.empty()) line += "; ";
            // A byte or wider operand covers several bits, so it keeps the range as written.
            line += key.width == 0 ? narrowed(row->cells[c], offset) : row->cells[c];
        }
        text += "\n\n" + line + " (" + row->section + ")";
    }
    return text;
}

namespace {

// Column 0 holds the names and is left out. The header is compared by its beginning, with upper
// and lower case distinct, so the words passed in must be spelled as in the pages.
std::string cellUnder(const ReferenceRow& row, std::string_view headerStart) {
    for (std::size_t c = 1; c < row.headers.size() && c < row.cells.size(); ++c)
        if (row.headers[c].starts_with(headerStart)) return row.cells[c];
    return {};
}

} // namespace

// A mnemonic found in a later column has no operand column to quote, so a fixed form is given for
// it.
std::string mnemonicOperands(std::string_view mnemonic, Language language) {
    std::size_t column = 0;
    const ReferenceRow* row = ReferencePages::builtIn(language).mnemonicRow(mnemonic, &column);
    if (!row) return {};
    if (column > 0) return "IN1, IN2";
    return cellUnder(*row, language == Language::English ? "operand" : "Operand");
}

std::string mnemonicSummary(std::string_view mnemonic, Language language) {
    std::size_t column = 0;
    const ReferenceRow* row = ReferencePages::builtIn(language).mnemonicRow(mnemonic, &column);
    if (!row) return {};
    if (column > 0 && column < row->headers.size())
        return row->headers[column] + ", " + row->cells[0];
    std::string effect = cellUnder(*row, language == Language::English ? "effect" : "Wirkung");
    // Tables without an effect column still yield a line: the section they stand in.
    return effect.empty() ? row->section : effect;
}

} // namespace zok::edit
