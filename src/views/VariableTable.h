#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zok {

class CPU;
class Parameter;

// How a row shows its value (and reads a value to force).
enum class DisplayFormat { Bool, Dez, Hex, Bin, Gleit };

// "BOOL", "DEZ", "HEX", "BIN", "GLEIT".
const char* formatName(DisplayFormat format);
std::optional<DisplayFormat> parseFormat(std::string_view name);

// The logic of the view "Variablentabelle": rows of operands with a display format and their
// live values; a row can be forced to a value and unforced. The forcing itself lives in the
// CPU (Forces), so a row shows F for an operand forced by any means. Every refusal raises a
// CPUException with the text to show; a refused change changes nothing.
class VariableTable {
public:
    struct Row {
        std::string operand; // as the system prints it: "E0.0", "VW10", "T37"
        DisplayFormat format = DisplayFormat::Dez;
        std::optional<std::string> forceValue; // the value this row forces, as entered
    };

    explicit VariableTable(CPU& cpu);
    ~VariableTable();
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;

    int size() const noexcept { return static_cast<int>(rows_.size()); }
    const Row& row(int i) const { return rows_.at(static_cast<std::size_t>(i)).row; }

    // Any operand in program syntax but constants and subroutine names; one outside its
    // area is refused with the system's own text. Without a format the operand's own: BOOL
    // for bits, DEZ for the rest.
    void add(const std::string& operand, std::optional<DisplayFormat> format = std::nullopt);
    // Replaces row i; a force of the old row ends.
    void edit(int i, const std::string& operand, std::optional<DisplayFormat> format);
    // A force of the row ends with it; the operand keeps its value.
    void remove(int i);

    // The value in program syntax (1, -5, 16#FF, 2#101, 1.5 for GLEIT); it must fit the
    // operand. Written at once and then in every scan until unforce.
    void force(int i, const std::string& value);
    void unforce(int i);
    bool isForced(int i) const;

    // The live value in the row's format: "1", "-5", "16#00FF", "2#00000101", "+1.5".
    std::string valueText(int i) const;
    // What the window shows in the value column: the value, with " F" while forced.
    std::string shownValue(int i) const { return valueText(i) + (isForced(i) ? " F" : ""); }

    // One row per line: OPERAND FORMAT [FORCE VALUE].
    std::string save() const;
    // Replaces every row; a bad line raises "Zeile N: ..." and leaves the table unchanged.
    void load(const std::string& text);
    // The same through a file, written whole or not at all.
    void saveFile(const std::string& path) const;
    void loadFile(const std::string& path);

private:
    struct Entry {
        Row row;
        std::unique_ptr<Parameter> operand; // for reading the live value
    };
    Entry makeEntry(const std::string& text, std::optional<DisplayFormat> format) const;
    void applyForce(const Entry& e, const std::string& value);
    void dropForce(const Entry& e);

    CPU& cpu_;
    std::vector<Entry> rows_;
};

} // namespace zok
