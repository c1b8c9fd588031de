#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "edit/ProgramDocument.h"

namespace zok::edit {

// One line (from 0) on which an operand is used, with how: 1 read, 2 written, 3 both.
struct OperandUseOnLine {
    int line = 0;
    unsigned kind = 0;
};

// One operand of the cross-reference: its text as the program first writes it, its lines,
// and every token that names it.
struct CrossReferenceEntry {
    OperandKey key;
    std::string text;
    std::vector<OperandUseOnLine> uses;
    std::vector<std::size_t> tokens;
};

// Every operand of the areas E..AAW that an instruction names, in the listing's order.
std::vector<CrossReferenceEntry> crossReference(const ProgramDocument& document);

// "OPERAND: LINE(KIND) ..." per entry, lines from 1, each ending in a line feed.
std::string formatCrossReference(const std::vector<CrossReferenceEntry>& entries);

} // namespace zok::edit
