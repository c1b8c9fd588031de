#pragma once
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

    // Fixed for the operation's life: operations keep what they derive from them.
    const std::unique_ptr<Parameter> op1;
    const std::unique_ptr<Parameter> op2;
    const std::unique_ptr<Parameter> op3;
};

} // namespace zok
