#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/ValueRules.h"
#include "core/Message.h"
#include "operands/OperandWidth.h"

namespace zok {
class CPU;
class Parameter;
class Simulation;
} // namespace zok

namespace zok::cli {

// A script line that cannot be carried out as written (exit code 2).
struct ScriptError {
    std::string message;
    // The system's message that made the line wrong, appended in the run's language.
    std::optional<Message> cause = std::nullopt;

    std::string text(Language language) const {
        return cause ? message + cause->text(language) : message;
    }
};

// A line whose words are the wrong number or kind: the command table turns it into the
// command's usage, so that each usage text is written once.
struct BadShape {};

// Raises BadShape unless the line has exactly SIZE words, the command's own among them.
inline void shape(const std::vector<std::string>& words, std::size_t size) {
    if (words.size() != size) throw BadShape{};
}

// A number in program syntax (16#FF, -1, 2.5E3), as a script value.
struct ScriptNumber {
    bool real = false;
    std::int32_t integer = 0; // the 32-bit value of an integer text
    std::int64_t whole = 0;   // an integer text's number itself: 16#FFFFFFFF is 4294967295
    double value = 0;         // the number itself, for comparisons
    float single = 0;         // the number as the program would store a real
};

// Raises ScriptError for anything that is not a program constant.
ScriptNumber parseScriptNumber(const std::string& text);
// Raises ScriptError for a real a 32-bit real cannot hold: it is not written.
void requireStorable(const ScriptNumber& n, const std::string& text);

// One reading of an item: all that printing it or dumping it into a trace needs.
struct ItemSample {
    std::int64_t integer = 0; // an integer item's value (a timer's or counter's value)
    double real = 0;          // a real item's value
    int done = 0;             // a timer's or counter's bit
};

// How a traced item is declared in a value change dump.
struct TraceFormat {
    enum Kind { Wire, Real, Integer } kind = Wire;
    int size = 1;
};

// Something a script can print, expect, wait for, trace and (for operands) poke.
class ScriptItem {
public:
    virtual ~ScriptItem() = default;
    const std::string& text() const noexcept { return text_; }

    // Reads the item once. (A read may have effects: AEW off the bus draws a random number.)
    virtual ItemSample sample() = 0;
    // A sample as `print` shows it.
    virtual std::string format(const ItemSample& s) const = 0;
    virtual TraceFormat traceFormat() const = 0;
    std::string valueText() { return format(sample()); }

    // Reads the item once and compares it with a value written in the script; `got` is the
    // value read, as `print` would show it.
    virtual bool compare(CompareOp op, const std::string& expected, std::string& got) = 0;
    bool matches(const std::string& expected, std::string& got) {
        return compare(CompareOp::Equal, expected, got);
    }
    virtual void poke(const std::string& value);

protected:
    explicit ScriptItem(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// An operand as a script names it, OPERAND or OPERAND:LETTER.
struct ScriptOperand {
    std::unique_ptr<Parameter> parameter;
    char letter = 'I'; // I, B, W, D or R; without one the widest the operand is read or written in
};

// Raises ScriptError for anything but an operand that holds a value.
ScriptOperand parseScriptOperand(CPU& cpu, const std::string& text);

// The width a type letter (I, B, W, D or R) reads and writes in; a real is a double word's bits.
OperandWidth letterWidth(char letter);

// An operand with an optional :I/:B/:W/:D/:R, or a plant or bus item. Raises ScriptError.
std::unique_ptr<ScriptItem> parseScriptItem(Simulation& sim, const std::string& text);

} // namespace zok::cli
