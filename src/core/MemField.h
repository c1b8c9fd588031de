#pragma once
#include <cstdint>
#include <memory>

namespace zok {

// The byte with the bits of mask set (value nonzero) or cleared; every bit write of the
// engine, the areas' own and the direct ones of the hot path, comes down to this.
constexpr std::uint8_t withBits(std::uint8_t byte, std::uint8_t mask, int value) noexcept {
    return static_cast<std::uint8_t>(value ? byte | mask : byte & ~mask);
}

// A fixed-size, byte-addressed memory area; words and double words are big-endian.
// Composite accessors reach the bytes only through the virtual getByte/setByte, so a
// derived area's byte rules govern every width.
class MemField {
public:
    MemField(int size, int writeProtected);
    virtual ~MemField();
    MemField(const MemField&) = delete;
    MemField& operator=(const MemField&) = delete;

    int size() const noexcept { return size_; }
    int writeProtected() const noexcept { return writeProtected_; }
    // The bytes themselves, for operands that reach a plain area without the virtual calls;
    // the array never moves while the area lives.
    std::uint8_t* rawBytes() noexcept { return data_.get(); }

    virtual int getBit(int address, int bit);
    virtual int getByte(int address);
    virtual int getWord(int address);
    virtual std::int32_t getLong(int address);
    virtual void setBit(int address, int bit, int value);
    virtual void setByte(int address, int value);
    virtual void setWord(int address, int value);
    virtual void setLong(int address, std::int32_t value);
    virtual void clear();

protected:
    void checkProtection() const;

    int size_;
    std::unique_ptr<std::uint8_t[]> data_;
    int writeProtected_;
};

// The special memory: SMB0..SMB29 are read-only for the program, the CPU writes them
// through the system operations.
class SMField : public MemField {
public:
    explicit SMField(int size) : MemField(size, 0) {}

    void setByte(int address, int value) override;
    virtual void setBitSystem(int address, int bit, int value);
    virtual void setByteSystem(int address, int value);

    static constexpr int readOnlyBytes = 30;
};

} // namespace zok
