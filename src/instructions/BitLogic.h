#pragma once
#include <cstdint>

#include "core/CPU.h"
#include "instructions/TableOperation.h"
#include "operands/Parameters.h"

namespace zok {

// How a contact combines its condition with the logic stack.
enum class Combine { Load, And, Or };

// The combining forms evaluate their condition only when the stack value leaves the result
// open, so an operand that would fail to read is not touched after a deciding 0 or 1.
template <Combine C, bool Negated, class Condition> class ContactOp final : public TableOperation {
public:
    using TableOperation::TableOperation;

    void execute(CPU& cpu) override {
        if constexpr (C == Combine::Load) {
            cpu.push(condition(cpu));
        } else if constexpr (C == Combine::And) {
            int t = cpu.pop();
            cpu.push(t ? condition(cpu) : 0);
        } else {
            int t = cpu.pop();
            cpu.push(t ? 1 : condition(cpu));
        }
    }

private:
    int condition(CPU& cpu) {
        int q = Condition::evaluate(*this, cpu);
        return Negated ? !q : q;
    }
};

// The operand rules admit only bit operands of E or A where these casts are made.
inline BitParameter& bitOperand(Parameter& p) {
    return static_cast<BitParameter&>(p);
}

struct ImageBit {
    static int evaluate(Operation& op, CPU&) { return op.op1->getBit() ? 1 : 0; }
};

// Reads the device's input now, past the image taken at the start of the scan.
struct ImmediateBit {
    static int evaluate(Operation& op, CPU& cpu) {
        return bitOperand(*op.op1).readInputImmediate(cpu) ? 1 : 0;
    }
};

using LD_Op = ContactOp<Combine::Load, false, ImageBit>;
using LDN_Op = ContactOp<Combine::Load, true, ImageBit>;
using U_Op = ContactOp<Combine::And, false, ImageBit>;
using UN_Op = ContactOp<Combine::And, true, ImageBit>;
using O_Op = ContactOp<Combine::Or, false, ImageBit>;
using ON_Op = ContactOp<Combine::Or, true, ImageBit>;
using LDI_Op = ContactOp<Combine::Load, false, ImmediateBit>;
using LDNI_Op = ContactOp<Combine::Load, true, ImmediateBit>;
using UI_Op = ContactOp<Combine::And, false, ImmediateBit>;
using UNI_Op = ContactOp<Combine::And, true, ImmediateBit>;
using OI_Op = ContactOp<Combine::Or, false, ImmediateBit>;
using ONI_Op = ContactOp<Combine::Or, true, ImmediateBit>;

enum class StackStep { OrLoad, AndLoad, Push, Read, Pop, Not };

template <StackStep S> class StackOp final : public TableOperation {
public:
    using TableOperation::TableOperation;

    void execute(CPU& cpu) override {
        if constexpr (S == StackStep::OrLoad || S == StackStep::AndLoad) {
            int x = cpu.pop();
            int y = cpu.pop();
            cpu.push(S == StackStep::OrLoad ? (x || y) : (x && y));
        } else if constexpr (S == StackStep::Push) {
            cpu.push(cpu.top());
        } else if constexpr (S == StackStep::Read) {
            cpu.pop();
            cpu.push(cpu.top());
        } else if constexpr (S == StackStep::Pop) {
            cpu.pop();
        } else {
            cpu.push(!cpu.pop());
        }
    }
};

using OLD_Op = StackOp<StackStep::OrLoad>;
using ULD_Op = StackOp<StackStep::AndLoad>;
using LPS_Op = StackOp<StackStep::Push>;
using LRD_Op = StackOp<StackStep::Read>;
using LPP_Op = StackOp<StackStep::Pop>;
using NOT_Op = StackOp<StackStep::Not>;

// Edge detectors. Inside a segment whose bit is 0 the memory keeps the value it had.
template <bool Rising> class EdgeOp final : public TableOperation {
public:
    using TableOperation::TableOperation;

    void reset() override { edgeMemory = Rising ? 1 : 0; }

    void execute(CPU& cpu) override {
        int v = cpu.pop();
        cpu.push(Rising ? (v == 1 && edgeMemory == 0) : (v == 0 && edgeMemory != 0));
        if (cpu.scrState != 0) edgeMemory = v;
    }

    std::int32_t edgeMemory = 0;
};

using EU_Op = EdgeOp<true>;
using ED_Op = EdgeOp<false>;

// = and =I: the coil takes the top of the stack; the immediate form also hands it to the
// device at once.
template <bool Immediate> class AssignOp final : public TableOperation {
public:
    using TableOperation::TableOperation;

    void execute(CPU& cpu) override {
        op1->setBit(cpu.top());
        if constexpr (Immediate) bitOperand(*op1).writeOutputImmediate(cpu, cpu.top());
    }
};

using gl_Op = AssignOp<false>;
using glI_Op = AssignOp<true>;

// S, SI and RI: n consecutive bits from op1 on, n from op2.
template <int Value, bool Immediate> class SetBitsOp final : public TableOperation {
public:
    using TableOperation::TableOperation;

    void execute(CPU& cpu) override {
        if (!cpu.top()) return;
        int n = op2->getByte();
        if constexpr (Immediate)
            bitOperand(*op1).setBitsImmediate(cpu, n, Value);
        else
            bitOperand(*op1).setBits(n, Value);
    }
};

using S_Op = SetBitsOp<1, false>;
using SI_Op = SetBitsOp<1, true>;
using RI_Op = SetBitsOp<0, true>;

// R clears bits, or resets a timer or a counter (whose count must then be 1).
class R_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU& cpu) override;
};

class NOP_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    void execute(CPU&) override {}
};

} // namespace zok
