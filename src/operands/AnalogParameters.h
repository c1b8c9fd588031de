#pragma once

#include "operands/Parameter.h"

namespace zok {

class IO;

// The analog words live only on the device. The operands hold the CPU's device field, not
// the device, so they reach whatever device is attached when they are used; with none
// attached they behave as a plain IO (reads 0, writes go nowhere).
class AnalogParameter : public Parameter {
public:
    int address() const noexcept { return address_; }

protected:
    AnalogParameter(int kind, std::uint8_t access, IO* const& io, int address)
        : Parameter(kind, AccessFlags{access, access}), io_(&io), address_(address) {}

    IO* const* io_;
    int address_;
};

class AEParameter final : public AnalogParameter {
public:
    AEParameter(IO* const& io, int address)
        : AnalogParameter(KindAnalogIn, ReadWord, io, address) {}

    void print(Writer& w) const override;
    int getWord() override { return getWordAt(0); }
    int getWordAt(int i) override;
};

class AAParameter final : public AnalogParameter {
public:
    AAParameter(IO* const& io, int address)
        : AnalogParameter(KindAnalogOut, WriteWord, io, address) {}

    void print(Writer& w) const override;
    void setWord(int value) override { setWordAt(0, value); }
    void setWordAt(int i, int value) override;
};

} // namespace zok
