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
    ContactOp(const MnemonicRow& row, OperandPtr a, OperandPtr b, OperandPtr c)
        : TableOperation(row, std::move(a), std::move(b), std::move(c)), condition_(*this) {}

    InlineForm inlineForm() override {
        constexpr InlineKind kind = C == Combine::Load  ? InlineKind::Load
                                    : C == Combine::And ? InlineKind::And
                                                        : InlineKind::Or;
        if constexpr (requires { condition_.access; }) {
            const auto& a = condition_.access;
            if (!a.byte()) return {};
            return bitForm(kind, Negated, a.byte(), a.mask(), nullptr);
        } else if constexpr (requires { Condition::form(*this, kind, Negated); }) {
            return Condition::form(*this, kind, Negated);
        } else {
            return {};
        }
    }

    void execute(CPU& cpu) override {
        if constexpr (C == Combine::Load) {
            cpu.push(condition(cpu));
        } else if constexpr (C == Combine::And) {
            cpu.replaceTop([&](int t) { return t ? condition(cpu) : 0; });
        } else {
            cpu.replaceTop([&](int t) { return t ? 1 : condition(cpu); });
        }
    }

private:
    int condition(CPU& cpu) {
        int q = condition_.evaluate(*this, cpu);
        return Negated ? !q : q;
    }

    [[no_unique_address]] Condition condition_;
};

// The operand rules admit only bit operands of E or A where these casts are made.
inline BitParameter& bitOperand(Parameter& p) {
    return static_cast<BitParameter&>(p);
}

// A contact's or coil's operand is nearly always a bit of a plain area; its byte is then
// read and written in place, so the hot path neither calls nor even touches the operand.
// Other operands (special memory, timers, counters) go through their accessors.
class BitAccess {
public:
    explicit BitAccess(Parameter* p) {
        if (auto* bit = dynamic_cast<BitParameter*>(p); bit && bit->directByte()) {
            byte_ = bit->directByte();
            mask_ = static_cast<std::uint8_t>(1u << bit->bit());
            writable_ = bit->directWrite();
        }
    }

    // `p` is the operand this was made for.
    int get(Parameter& p) const {
        if (byte_) return (*byte_ & mask_) ? 1 : 0;
        return p.getBit();
    }
    // The byte read and written in place, or null.
    std::uint8_t* byte() const noexcept { return byte_; }
    std::uint8_t* writableByte() const noexcept { return writable_ ? byte_ : nullptr; }
    std::uint8_t mask() const noexcept { return mask_; }

    void set(Parameter& p, int value) const {
        if (writable_)
            *byte_ = withBits(*byte_, mask_, value);
        else
            p.setBit(value);
    }

private:
    std::uint8_t* byte_ = nullptr;
    std::uint8_t mask_ = 0;
    bool writable_ = false;
};

struct ImageBit {
    explicit ImageBit(Operation& op) : access(op.op1.get()) {}
    int evaluate(Operation& op, CPU&) const { return access.get(*op.op1) ? 1 : 0; }
    BitAccess access;
};

// Reads the device's input now, past the image taken at the start of the scan.
struct ImmediateBit {
    explicit ImmediateBit(Operation&) {}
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

    InlineForm inlineForm() override {
        constexpr InlineKind kinds[] = {InlineKind::OrLoad, InlineKind::AndLoad, InlineKind::Push,
                                        InlineKind::Read,   InlineKind::Pop,     InlineKind::Not};
        return bitForm(kinds[static_cast<int>(S)], false, nullptr, 0, nullptr);
    }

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
            cpu.replaceTop([](int v) { return !v; });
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
    InlineForm inlineForm() override {
        return bitForm(Rising ? InlineKind::RisingEdge : InlineKind::FallingEdge, false, nullptr, 0,
                       &edgeMemory);
    }

    void execute(CPU& cpu) override {
        int v = 0;
        cpu.replaceTop([&](int popped) {
            v = popped;
            return Rising ? (v == 1 && edgeMemory == 0) : (v == 0 && edgeMemory != 0);
        });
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
    AssignOp(const MnemonicRow& row, OperandPtr a, OperandPtr b, OperandPtr c)
        : TableOperation(row, std::move(a), std::move(b), std::move(c)), access_(op1.get()) {}

    InlineForm inlineForm() override {
        if (Immediate || !access_.writableByte()) return {};
        return bitForm(InlineKind::Assign, false, access_.writableByte(), access_.mask(), nullptr);
    }

    void execute(CPU& cpu) override {
        access_.set(*op1, cpu.top());
        if constexpr (Immediate) bitOperand(*op1).writeOutputImmediate(cpu, cpu.top());
    }

private:
    BitAccess access_;
};

using gl_Op = AssignOp<false>;
using glI_Op = AssignOp<true>;

// S and R of exactly one bit of a plain area, the count a constant: the only forms the
// compiled scan sets or clears in place.
InlineForm singleBitForm(Operation& op, InlineKind kind);

// S, SI and RI: n consecutive bits from op1 on, n from op2.
template <int Value, bool Immediate> class SetBitsOp final : public TableOperation {
public:
    using TableOperation::TableOperation;

    InlineForm inlineForm() override {
        if constexpr (Immediate) return {};
        return singleBitForm(*this, InlineKind::Set);
    }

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
    InlineForm inlineForm() override { return singleBitForm(*this, InlineKind::Reset); }
    void execute(CPU& cpu) override;
};

class NOP_Op final : public TableOperation {
public:
    using TableOperation::TableOperation;
    InlineForm inlineForm() override {
        return bitForm(InlineKind::Nothing, false, nullptr, 0, nullptr);
    }
    void execute(CPU&) override {}
};

} // namespace zok
