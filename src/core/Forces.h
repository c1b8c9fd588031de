#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "operands/Parameter.h"

namespace zok {

// How a forced value is written: in the operand's width, a real with setReal; timers and
// counters take their value as a word.
enum class ForceWidth : std::uint8_t { Bit, Byte, Word, Long, Real };

struct ForcedOperand {
    std::string name; // the operand's print text without its leading blank: "E0.0", "VD4"
    std::unique_ptr<Parameter> operand;
    ForceWidth width = ForceWidth::Bit;
    std::int32_t value = 0; // the integer, or the real's bit pattern
};

// Operands held at a value by the scan. Inputs (E) are written after the input image is
// read, everything else just before the program runs, outputs (A) once more before the
// output image goes out. Nothing allocates during a scan.
class Forces {
public:
    // Writes the value at once, then holds it; a second force of the same name replaces the
    // first. Raises the operand's own CPUException (outside its area, read-only) and then
    // forces nothing.
    void force(std::unique_ptr<Parameter> operand, ForceWidth width, std::int32_t value);
    // The operand keeps its value until the program or the plant changes it.
    bool unforce(std::string_view name);
    void unforceAll() { entries_.clear(); }

    const ForcedOperand* find(std::string_view name) const;
    bool isForced(std::string_view name) const { return find(name) != nullptr; }
    const std::vector<ForcedOperand>& entries() const noexcept { return entries_; }
    bool empty() const noexcept { return entries_.empty(); }

    // The scan's three moments.
    void applyInputs() const { apply(Phase::Inputs); }
    void applyBeforeProgram() const { apply(Phase::BeforeProgram); }
    void applyOutputs() const { apply(Phase::Outputs); }

private:
    enum class Phase { Inputs, BeforeProgram, Outputs };
    void apply(Phase phase) const;

    std::vector<ForcedOperand> entries_;
};

// Why SMB0 to SMB29 cannot be forced: the catalog's key.
inline constexpr const char* forcedSystemBytes = "System bytes cannot be forced";

// The name a forced operand is known by: its print text without the leading blank.
std::string forceName(const Parameter& operand);

// Writes the value into the operand in the given width.
void writeForced(Parameter& operand, ForceWidth width, std::int32_t value);

} // namespace zok
