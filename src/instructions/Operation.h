#pragma once
#include <cstdint>
#include <memory>

#include "operands/Parameter.h"

namespace zok {

class CPU;
class Writer;

enum class LadderKind : int {
    NoElement = 0,
    Coil = 1,
    Contact = 2,
    TimerBox = 3,
    OneInputBox = 4,
    TwoInputBox = 5,
    Label = 6,
    UpDownCounter = 7,
    UpCounter = 8,
};

// The in-place form OUT := OUT op IN that lets the ladder merge a preceding move.
struct InPlaceInfo {
    int pin = 0;                  // 0: none; 3: the input pin that shows the accumulated value
    Parameter* operand = nullptr; // both input and output; one of the operation's own
    int width = 0;                // 0 byte, 1 word, 2 double word or real
};

// What the compiled scan may do in place of calling `execute`: the bit instructions on a plain
// byte, the stack steps, and moves, additions, subtractions and comparisons of plain bytes,
// words and double words. `None` means the operation must be called, which every operation
// allows; a form is offered only where it has exactly the effect of `execute`.
enum class InlineKind : std::uint8_t {
    None,
    Nothing, // NOP
    Load,    // LD, LDN: push the bit
    And,     // U, UN
    Or,      // O, ON
    Assign,  // =
    Set,     // S with a count of 1
    Reset,   // R with a count of 1
    Not,
    RisingEdge,
    FallingEdge,
    OrLoad,
    AndLoad,
    Push,     // LPS
    Read,     // LRD
    Pop,      // LPP
    Move,     // out := in
    Add,      // out := out + in
    Subtract, // out := out - in
};

// A comparison contact is a Load, And or Or whose condition is `in RELATION out`.
enum class InlineRelation : std::uint8_t { None, Equal, GreaterEqual, LessEqual };

// An operand of the word work: the first of its bytes in a plain area (big-endian), or a
// constant already cut to the width.
struct InlineOperand {
    const std::uint8_t* bytes = nullptr;
    bool constant = false;
    std::uint32_t value = 0;

    bool usable() const noexcept { return bytes || constant; }
};

struct InlineForm {
    InlineKind kind = InlineKind::None;
    bool negated = false;           // the contact reads the inverted bit
    std::uint8_t* byte = nullptr;   // the operand's byte in a plain area
    std::uint8_t mask = 0;          // its bit
    std::int32_t* memory = nullptr; // the edge memory of EU and ED
    // The word work: its width in bytes (1, 2 or 4), its operands and a comparison's
    // relation; bytes compare unsigned, words and double words signed.
    std::uint8_t width = 0;
    InlineRelation relation = InlineRelation::None;
    InlineOperand in;
    InlineOperand out; // written only by Move, Add and Subtract, so then never a constant
};

// The form of a bit instruction or a stack step.
inline InlineForm bitForm(InlineKind kind, bool negated = false, std::uint8_t* byte = nullptr,
                          std::uint8_t mask = 0, std::int32_t* memory = nullptr) {
    InlineForm form;
    form.kind = kind;
    form.negated = negated;
    form.byte = byte;
    form.mask = mask;
    form.memory = memory;
    return form;
}

// One instruction of a program; owns its operands.
class Operation {
public:
    Operation(std::unique_ptr<Parameter> a, std::unique_ptr<Parameter> b,
              std::unique_ptr<Parameter> c)
        : op1(std::move(a)), op2(std::move(b)), op3(std::move(c)) {}
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    virtual void execute(CPU& cpu) = 0;
    virtual int standsAlone() const = 0;
    virtual const char* mnemonic() const = 0;
    virtual const char* ladderLabel() const = 0;
    virtual void reset() {}
    virtual void validate() = 0;
    virtual LadderKind ladderKind() const = 0;
    virtual void printLadderOperand(Writer& w, int pin, int mergedPin, Parameter* merged) const {
        (void)w;
        (void)pin;
        (void)mergedPin;
        (void)merged;
    }
    virtual void printLadderValue(Writer& w, int pin, int mergedPin, Parameter* merged) const {
        (void)w;
        (void)pin;
        (void)mergedPin;
        (void)merged;
    }
    virtual InPlaceInfo inPlaceOperand() const { return {}; }
    // Not const: the compiled scan writes the edge memory it hands out.
    virtual InlineForm inlineForm() { return {}; }

    // Fixed for the operation's life: operations keep what they derive from them.
    const std::unique_ptr<Parameter> op1;
    const std::unique_ptr<Parameter> op2;
    const std::unique_ptr<Parameter> op3;
};

} // namespace zok
