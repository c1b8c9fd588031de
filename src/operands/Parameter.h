#pragma once
#include <cstdint>

namespace zok {

class Writer;

enum ParamKind : int {
    KindSubroutine = 0,
    KindConstant = 1,
    KindV = 2,
    KindS = 3,
    KindSM = 4,
    KindM = 5,
    KindE = 6,
    KindA = 7,
    KindTimer = 8,
    KindCounter = 9,
    KindAccumulator = 10,
    KindAnalogIn = 11,
    KindAnalogOut = 12,
};

// Capability bits of the direct and the indexed access byte.
enum Access : std::uint8_t {
    ReadBit = 0x01,
    ReadByte = 0x02,
    ReadWord = 0x04,
    ReadLong = 0x08,
    WriteBit = 0x10,
    WriteByte = 0x20,
    WriteWord = 0x40,
    WriteLong = 0x80,
};

struct AccessFlags {
    std::uint8_t direct = 0;
    std::uint8_t indexed = 0;
};

// An operand. Accessors a kind does not offer raise their "... not supported" error;
// the base class supplies those defaults so each kind overrides only what it offers.
class Parameter {
public:
    Parameter(int kind, AccessFlags access) : kind_(kind), access_(access) {}
    virtual ~Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;

    virtual AccessFlags access() const { return access_; }
    virtual int kind() const { return kind_; }
    virtual void print(Writer& w) const = 0;

    virtual int getBit();
    virtual int getByte();
    virtual int getWord();
    virtual std::int32_t getLong();
    virtual float getReal();
    virtual void setBit(int value);
    virtual void setByte(int value);
    virtual void setWord(int value);
    virtual void setLong(std::int32_t value);
    virtual void setReal(float value);

    virtual int getBitAt(int i);
    virtual int getByteAt(int i);
    virtual int getWordAt(int i);
    virtual std::int32_t getLongAt(int i);
    virtual void setBitAt(int i, int value);
    virtual void setByteAt(int i, int value);
    virtual void setWordAt(int i, int value);
    virtual void setLongAt(int i, std::int32_t value);

protected:
    int kind_;
    AccessFlags access_;
};

} // namespace zok
