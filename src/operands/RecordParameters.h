#pragma once
#include <cstdint>

#include "core/Timer.h"
#include "operands/Parameter.h"

namespace zok {

// A timer: its bit is "done" (value reached the preset), its word the current value.
class TimerParameter final : public Parameter {
public:
    TimerParameter(Timer& timer, int number)
        : Parameter(KindTimer, AccessFlags{ReadBit | ReadWord | WriteBit | WriteWord, 0}),
          timer_(&timer), number_(number) {}

    Timer& timer() const noexcept { return *timer_; }
    int number() const noexcept { return number_; }

    void print(Writer& w) const override;
    int getBit() override { return timer_->value >= timer_->preset ? 1 : 0; }
    int getWord() override { return timer_->value; }
    // Only resetting is possible: 0 stops the timer and clears its value.
    void setBit(int value) override;
    void setWord(int value) override { timer_->value = static_cast<std::uint16_t>(value); }

private:
    Timer* timer_;
    int number_;
};

// A counter: its bit is "done" (value reached the preset, signed), its word the value.
class CounterParameter final : public Parameter {
public:
    CounterParameter(Counter& counter, int number)
        : Parameter(KindCounter, AccessFlags{ReadBit | ReadWord | WriteWord, 0}),
          counter_(&counter), number_(number) {}

    Counter& counter() const noexcept { return *counter_; }
    int number() const noexcept { return number_; }

    void print(Writer& w) const override;
    int getBit() override { return counter_->value >= counter_->preset ? 1 : 0; }
    int getWord() override { return static_cast<std::uint16_t>(counter_->value); }
    void setWord(int value) override {
        counter_->value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    }

private:
    Counter* counter_;
    int number_;
};

// One of the CPU's accumulators; narrow writes leave the upper bits alone.
class AccumulatorParameter final : public Parameter {
public:
    AccumulatorParameter(std::int32_t& accumulator, int number)
        : Parameter(
              KindAccumulator,
              AccessFlags{ReadByte | ReadWord | ReadLong | WriteByte | WriteWord | WriteLong, 0}),
          ac_(&accumulator), number_(number) {}

    std::int32_t& accumulator() const noexcept { return *ac_; }
    int number() const noexcept { return number_; }

    void print(Writer& w) const override;
    int getByte() override { return *ac_ & 0xFF; }
    int getWord() override { return *ac_ & 0xFFFF; }
    std::int32_t getLong() override { return *ac_; }
    void setByte(int value) override { replaceLow(0xFF, value); }
    void setWord(int value) override { replaceLow(0xFFFF, value); }
    void setLong(std::int32_t value) override { *ac_ = value; }

private:
    void replaceLow(std::uint32_t mask, int value) {
        auto old = static_cast<std::uint32_t>(*ac_);
        *ac_ =
            static_cast<std::int32_t>((old & ~mask) | (static_cast<std::uint32_t>(value) & mask));
    }

    std::int32_t* ac_;
    int number_;
};

} // namespace zok
