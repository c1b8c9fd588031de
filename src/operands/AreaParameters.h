#pragma once
#include <cstdint>

#include "core/MemField.h"
#include "operands/Parameter.h"

namespace zok {

class CPU;

// What the memory operands share: the area they address, its operand letters and the
// byte address. The address is not checked here; the area finds out when it is used.
class AreaParameter : public Parameter {
public:
    MemField& area() const noexcept { return *area_; }
    int address() const noexcept { return address_; }
    // "E", "A", "M", "V", "S" or "SM", by the kind
    const char* prefix() const noexcept;
    // The operand's first byte in a plain area, or null when every access must go through
    // the area; the byte may be written directly only if directWrite().
    std::uint8_t* directByte() const noexcept { return direct_; }
    bool directWrite() const noexcept { return directWrite_; }

protected:
    // `width` is the number of bytes the direct accessors touch.
    AreaParameter(int kind, std::uint8_t access, MemField& area, int address, int width);

    // The element `index` places after `address` when each element is `step` units wide;
    // saturates instead of wrapping, so a far index stays out of every area.
    static int offset(int address, int index, int step) noexcept;

    // Set when the area is a plain MemField (or, for reads only, the special memory) and the
    // operand lies wholly inside it: the direct accessors then take the bytes without a
    // virtual call. Such an area's bytes never move and its accesses have no rules beyond
    // the range test (and, for writes, the protection flag, fixed at construction), so
    // nothing observable changes.
    // The fields are ordered to fill the base's padding: programs hold many operands.
    bool directWrite_ = false;
    MemField* area_;
    std::uint8_t* direct_ = nullptr;
    int address_;
};

class BitParameter final : public AreaParameter {
public:
    BitParameter(int kind, MemField& area, int address, int bit);

    int bit() const noexcept { return bit_; }

    void print(Writer& w) const override;
    int getBit() override {
        if (direct_) return (*direct_ >> bit_) & 1;
        return area_->getBit(address_, bit_);
    }
    void setBit(int value) override {
        if (directWrite_) {
            *direct_ = withBits(*direct_, static_cast<std::uint8_t>(1u << bit_), value);
            return;
        }
        area_->setBit(address_, bit_, value);
    }
    int getBitAt(int i) override;
    void setBitAt(int i, int value) override;

    // n consecutive bits from this one upward, carrying into the following bytes.
    void setBits(int n, int value);
    // As setBits, and every bit written also goes straight to the device.
    void setBitsImmediate(CPU& cpu, int n, int value);
    // The device's input at this bit, past the input image; E operands only.
    int readInputImmediate(CPU& cpu);
    // The device's output at this bit, leaving the output image alone; A operands only.
    void writeOutputImmediate(CPU& cpu, int value);

private:
    int bit_;
};

namespace detail {

template <int Bytes> struct AreaWidth;

template <> struct AreaWidth<1> {
    static constexpr char letter = 'B';
    static constexpr std::uint8_t access = ReadByte | WriteByte;
    static std::int32_t get(MemField& f, int a) { return f.getByte(a); }
    static void set(MemField& f, int a, std::int32_t v) { f.setByte(a, v); }
    static std::int32_t load(const std::uint8_t* p) { return p[0]; }
    static void store(std::uint8_t* p, std::int32_t v) { p[0] = static_cast<std::uint8_t>(v); }
};

template <> struct AreaWidth<2> {
    static constexpr char letter = 'W';
    static constexpr std::uint8_t access = ReadWord | WriteWord;
    static std::int32_t get(MemField& f, int a) { return f.getWord(a); }
    static void set(MemField& f, int a, std::int32_t v) { f.setWord(a, v); }
    static std::int32_t load(const std::uint8_t* p) { return p[0] << 8 | p[1]; }
    static void store(std::uint8_t* p, std::int32_t v) {
        p[0] = static_cast<std::uint8_t>(v >> 8);
        p[1] = static_cast<std::uint8_t>(v);
    }
};

template <> struct AreaWidth<4> {
    static constexpr char letter = 'D';
    static constexpr std::uint8_t access = ReadLong | WriteLong;
    static std::int32_t get(MemField& f, int a) { return f.getLong(a); }
    static void set(MemField& f, int a, std::int32_t v) { f.setLong(a, v); }
    static std::int32_t load(const std::uint8_t* p) {
        return static_cast<std::int32_t>(std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                         std::uint32_t{p[2]} << 8 | std::uint32_t{p[3]});
    }
    static void store(std::uint8_t* p, std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i)
            p[i] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
    }
};

} // namespace detail

// The byte, word and double-word operands differ only in their width.
template <int Bytes> class SizedAreaParameter : public AreaParameter {
public:
    void print(Writer& w) const override;

protected:
    using Width = detail::AreaWidth<Bytes>;

    SizedAreaParameter(int kind, MemField& area, int address)
        : AreaParameter(kind, Width::access, area, address, Bytes) {}

    std::int32_t read() { return direct_ ? Width::load(direct_) : Width::get(*area_, address_); }
    void write(std::int32_t v) {
        if (directWrite_)
            Width::store(direct_, v);
        else
            Width::set(*area_, address_, v);
    }
    std::int32_t readAt(int i) { return Width::get(*area_, offset(address_, i, Bytes)); }
    void writeAt(int i, std::int32_t v) { Width::set(*area_, offset(address_, i, Bytes), v); }
};

extern template class SizedAreaParameter<1>;
extern template class SizedAreaParameter<2>;
extern template class SizedAreaParameter<4>;

class ByteParameter final : public SizedAreaParameter<1> {
public:
    ByteParameter(int kind, MemField& area, int address)
        : SizedAreaParameter(kind, area, address) {}
    int getByte() override { return read(); }
    void setByte(int value) override { write(value); }
    int getByteAt(int i) override { return readAt(i); }
    void setByteAt(int i, int value) override { writeAt(i, value); }
};

class WordParameter final : public SizedAreaParameter<2> {
public:
    WordParameter(int kind, MemField& area, int address)
        : SizedAreaParameter(kind, area, address) {}
    int getWord() override { return read(); }
    void setWord(int value) override { write(value); }
    int getWordAt(int i) override { return readAt(i); }
    void setWordAt(int i, int value) override { writeAt(i, value); }
};

// Reals are the bit pattern of the double word (the inherited getReal/setReal).
class LongParameter final : public SizedAreaParameter<4> {
public:
    LongParameter(int kind, MemField& area, int address)
        : SizedAreaParameter(kind, area, address) {}
    std::int32_t getLong() override { return read(); }
    void setLong(std::int32_t value) override { write(value); }
    std::int32_t getLongAt(int i) override { return readAt(i); }
    void setLongAt(int i, std::int32_t value) override { writeAt(i, value); }
};

} // namespace zok
