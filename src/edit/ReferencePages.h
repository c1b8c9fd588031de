#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "edit/ProgramDocument.h"

namespace zok::edit {

// One row of a table of the reference pages (docs/instructions.md, docs/plant.md), with its
// table's header and the section it stands in.
struct ReferenceRow {
    std::string section;
    std::vector<std::string> headers;
    std::vector<std::string> cells;
    std::string headerLine; // the table's header and separator lines, as written
    std::string rowLine;    // the row, as written
};

// The reference pages as built into the program: hover and completion quote them, so the
// pages and the editor's texts cannot tell different stories.
class ReferencePages {
public:
    // The pages of LANGUAGE: docs/ in English, docs/de/ in German.
    static const ReferencePages& builtIn(Language language = Language::German);
    ReferencePages(std::string_view instructions, std::string_view plant,
                   Language language = Language::English);

    // The row that describes a mnemonic and the cell (column) that names it; null if none.
    const ReferenceRow* mnemonicRow(std::string_view mnemonic, std::size_t* column = nullptr) const;
    // Rows whose first cell names the operand, a range holding it or its area; the plant's
    // pages first.
    std::vector<const ReferenceRow*> operandRows(const OperandKey& key) const;

private:
    void read(std::string_view page, bool plant);
    const ReferenceRow* search(std::string_view mnemonic, std::size_t* column) const;

    // Every mnemonic of the table, looked up once: row index and column.
    std::map<std::string, std::pair<std::size_t, std::size_t>, std::less<>> byMnemonic;

    std::vector<ReferenceRow> rows;
    std::vector<std::size_t> plantRows; // indices into rows, from docs/plant.md
    std::string operandsSection;        // the heading of the operand table
};

// A mnemonic's hover: its row of the instruction reference, as Markdown, from the pages of
// LANGUAGE (so are the others).
std::string mnemonicHover(std::string_view mnemonic, Language language = Language::German);
// An operand's hover: what the pages say of it (E0.3: the switch Swt3), as Markdown.
std::string operandHover(const OperandKey& key, std::string_view written,
                         Language language = Language::German);
// For completion: a mnemonic's operand forms and one line on what it does.
std::string mnemonicOperands(std::string_view mnemonic, Language language = Language::German);
std::string mnemonicSummary(std::string_view mnemonic, Language language = Language::German);

} // namespace zok::edit
