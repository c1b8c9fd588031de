#pragma once
#include <cstdint>
#include <string>

#include "operands/Parameter.h"

namespace zok {

// An integer constant; reads of every width give its low bits.
class NumParameter final : public Parameter {
public:
    // `negative` marks a constant written with a minus sign: it prints with the sign
    // instead of as the digits of its unsigned value.
    explicit NumParameter(std::int32_t value, int base = 10, bool negative = false)
        : Parameter(KindConstant, AccessFlags{ReadBit | ReadByte | ReadWord | ReadLong, 0}),
          value_(value), base_(base), negative_(negative) {}

    std::int32_t value() const noexcept { return value_; }
    int base() const noexcept { return base_; }
    bool negative() const noexcept { return negative_; }
    // The number as written: without a minus sign the digits are unsigned, so 16#FFFFFFFF is
    // 4294967295, not -1.
    std::int64_t whole() const noexcept {
        return negative_ ? std::int64_t{value_} : std::int64_t{static_cast<std::uint32_t>(value_)};
    }

    void print(Writer& w) const override;
    int getBit() override { return value_ & 1; }
    int getByte() override { return value_ & 0xFF; }
    int getWord() override { return value_ & 0xFFFF; }
    std::int32_t getLong() override { return value_; }
    // The number itself, not its bit pattern.
    float getReal() override { return static_cast<float>(value_); }

private:
    std::int32_t value_;
    int base_;
    bool negative_;
};

class FloatParameter final : public Parameter {
public:
    explicit FloatParameter(float value)
        : Parameter(KindConstant, AccessFlags{ReadLong, 0}), value_(value) {}

    float value() const noexcept { return value_; }

    void print(Writer& w) const override;
    std::int32_t getLong() override;
    float getReal() override { return value_; }

private:
    float value_;
};

// A subroutine name; it offers no accessor at all.
class StringParameter final : public Parameter {
public:
    explicit StringParameter(std::string text)
        : Parameter(KindSubroutine, AccessFlags{}), text_(std::move(text)) {}

    const std::string& text() const noexcept { return text_; }

    void print(Writer& w) const override;

private:
    std::string text_;
};

} // namespace zok
