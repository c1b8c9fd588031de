/*
 * Groups the operands of a program's instructions by key and prints the result as text. One pass
 * over the instructions fills an ordered map, noting for an operand its first spelling, the lines
 * that use it and the tokens that name it. The map's values then move into a vector, which thus
 * keeps the order of operandBefore and is what the formatter takes.
 */
#include "edit/CrossReference.h"

#include <algorithm>
#include <map>

namespace zok::edit {

namespace {

struct KeyOrder {
    bool operator()(const OperandKey& a, const OperandKey& b) const noexcept {
        return operandBefore(a, b);
    }
};

} // namespace

std::vector<CrossReferenceEntry> crossReference(const ProgramDocument& d) {
    std::map<OperandKey, CrossReferenceEntry, KeyOrder> byKey;
    for (const InstructionPlace& place : d.instructions()) {
        for (int i = 0; i < std::min(place.operandCount, 3); ++i) {
            const OperandPlace& operand = place.operands[i];
            // Operands without a key, such as plain numbers, and those the instruction neither
            // reads nor writes stay out.
            if (!operand.key || operand.use == OperandUse::None) continue;
            auto [it, added] = byKey.try_emplace(*operand.key);
            CrossReferenceEntry& entry = it->second;
            if (added) {
                entry.key = *operand.key;
                entry.text = d.tokenText(operand.token);
            }
            const auto kind = static_cast<unsigned>(operand.use);
            // Looking at the last use is enough while places come in line order. A line that reads
            // (1) and writes (2) the same operand ends as one use of kind 3, printed as rw.
            if (!entry.uses.empty() && entry.uses.back().line == place.line)
                entry.uses.back().kind |= kind;
            else
                entry.uses.push_back({place.line, kind});
            entry.tokens.push_back(operand.token);
        }
    }
    std::vector<CrossReferenceEntry> entries;
    entries.reserve(byKey.size());
    for (auto& [key, entry] : byKey)
        entries.push_back(std::move(entry));
    return entries;
}

std::string formatCrossReference(const std::vector<CrossReferenceEntry>& entries) {
    static constexpr const char* kinds[] = {"", "r", "w", "rw"};
    std::string out;
    for (const CrossReferenceEntry& entry : entries) {
        out += entry.text;
        out += ':';
        for (const OperandUseOnLine& use : entry.uses) {
            out += ' ';
            out += std::to_string(use.line + 1);
            out += '(';
            out += kinds[use.kind & 3];
            out += ')';
        }
        out += '\n';
    }
    return out;
}

} // namespace zok::edit
