/*
 * Keeps a list of operands pinned to values and writes them again at set points of the scan. A
 * force is written once through writeForced and then stored under the text forceName prints, which
 * is also what unforce and find compare with. apply walks the same list in order and picks the
 * entries by operand kind and phase.
 */
#include "core/Forces.h"

#include <algorithm>

#include "core/CPUException.h"
#include "core/MemField.h"
#include "core/Portable.h"
#include "core/Writer.h"
#include "operands/AreaParameters.h"

namespace zok {

std::string forceName(const Parameter& operand) {
    StringWriter w;
    operand.print(w);
    std::string name = w.take();
    // A text of blanks alone gives npos here, which erases all of it.
    name.erase(0, name.find_first_not_of(' '));
    return name;
}

void writeForced(Parameter& operand, ForceWidth width, std::int32_t value) {
    switch (width) {
    case ForceWidth::Bit:
        // Only the lowest bit counts: 2 clears the operand, 3 sets it.
        operand.setBit(value & 1);
        break;
    case ForceWidth::Byte:
        operand.setByte(value & 0xFF);
        break;
    case ForceWidth::Word:
        operand.setWord(value & 0xFFFF);
        break;
    case ForceWidth::Long:
        operand.setLong(value);
        break;
    case ForceWidth::Real:
        // The integer carries the bits of the real, not its amount: 0x3F800000 is written as 1.0.
        operand.setReal(bitCast<float>(value));
        break;
    }
}

void Forces::force(std::unique_ptr<Parameter> operand, ForceWidth width, std::int32_t value) {
    // Writes to the system's bytes are dropped without a word; a force of them would be one
    // that silently holds nothing.
    if (const auto* a = dynamic_cast<const AreaParameter*>(operand.get());
        a && a->kind() == KindSM && a->address() < SMField::readOnlyBytes)
        throw CPUException(Message(forcedSystemBytes));
    writeForced(*operand, width, value); // raises before anything is kept
    std::string name = forceName(*operand);
    auto same = std::find_if(entries_.begin(), entries_.end(),
                             [&](const ForcedOperand& e) { return e.name == name; });
    // The search has to come before this line, because name is moved from here.
    ForcedOperand entry{std::move(name), std::move(operand), width, value};
    if (same != entries_.end())
        *same = std::move(entry);
    else
        entries_.push_back(std::move(entry));
}

bool Forces::unforce(std::string_view name) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const ForcedOperand& e) { return e.name == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

const ForcedOperand* Forces::find(std::string_view name) const {
    for (const ForcedOperand& e : entries_)
        if (e.name == name) return &e;
    return nullptr;
}

void Forces::apply(Phase phase) const {
    for (const ForcedOperand& e : entries_) {
        const int kind = e.operand->kind();
        // Outputs fall under the last case too, so a forced A is written before the program and
        // again in the Outputs phase, which undoes what the program stored there.
        const bool wanted = phase == Phase::Inputs    ? kind == KindE
                            : phase == Phase::Outputs ? kind == KindA
                                                      : kind != KindE;
        if (wanted) writeForced(*e.operand, e.width, e.value);
    }
}

} // namespace zok
