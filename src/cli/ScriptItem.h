#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace zok {
class CPU;
class Simulation;
} // namespace zok

namespace zok::cli {

// A script line that cannot be carried out as written (exit code 2).
struct ScriptError {
    std::string message;
};

// A number in program syntax (16#FF, -1, 2.5E3), as a script value.
struct ScriptNumber {
    bool real = false;
    std::int32_t integer = 0; // the 32-bit value of an integer text
    std::int64_t whole = 0;   // an integer text's number itself: 16#FFFFFFFF is 4294967295
    double value = 0;         // the number itself, for comparisons
    float single = 0;         // the number as the program would store a real
};

// Raises ScriptError for anything that is not a program constant.
ScriptNumber parseScriptNumber(CPU& cpu, const std::string& text);

// Something a script can print, expect and (for operands) poke.
class ScriptItem {
public:
    virtual ~ScriptItem() = default;
    // The value as `print` shows it.
    virtual std::string valueText() = 0;
    // Reads the item once and compares it with a value written in the script; `got` is the
    // value read, as `print` would show it. (A read may have effects: AEW off the bus draws
    // a random number.)
    virtual bool matches(const std::string& expected, std::string& got) = 0;
    virtual void poke(const std::string& value);

protected:
    explicit ScriptItem(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// An operand with an optional :I/:B/:W/:D/:R, or a plant or bus item. Raises ScriptError.
std::unique_ptr<ScriptItem> parseScriptItem(Simulation& sim, const std::string& text);

} // namespace zok::cli
