#pragma once
#include <cstdint>
#include <string>

#include "operands/Parameter.h"

namespace zok {

// What an operand's text says, bound to no CPU: its form, its area (as the operand's kind),
// its address and bit, or its constant. parseOperandSyntax makes it from a text;
// bindOperand makes the operand on a CPU's areas from it.
struct OperandSyntax {
    enum class Form : std::uint8_t {
        Bit,         // E0.0: kind is the area, address the byte, bit the bit
        Byte,        // MB3
        Word,        // VW100
        Long,        // VD4
        Timer,       // T37: address is its number
        Counter,     // Z5
        Accumulator, // AC1
        AnalogIn,    // AEW0: address is the word's number
        AnalogOut,   // AAW0
        Integer,     // 16#FF, -1: integer, base, negative
        Real,        // 1.5
        Subroutine,  // SBR1: name
    };

    Form form = Form::Integer;
    int kind = KindConstant; // the operand's kind (KindE, KindTimer, KindConstant, ...)
    int address = 0;
    int bit = 0;
    std::int32_t integer = 0;
    int base = 10;
    bool negative = false; // written with a minus: -5, not 16#FFFFFFFB
    float real = 0;
    std::string name;

    bool isConstant() const noexcept { return form == Form::Integer || form == Form::Real; }
    // An integer constant's number as written, as NumParameter::whole gives it: without a
    // minus sign the digits are unsigned, so 16#FFFFFFFF is 4294967295, not -1.
    std::int64_t whole() const noexcept {
        return negative ? std::int64_t{integer} : std::int64_t{static_cast<std::uint32_t>(integer)};
    }
};

} // namespace zok
