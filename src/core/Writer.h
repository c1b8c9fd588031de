#pragma once
#include <cstdint>
#include <string>

namespace zok {

// Text sink of operands, operations and views. Only putChar is meant to be overridden.
class Writer {
public:
    virtual ~Writer() = default;
    virtual void putChar(char c) = 0;
    virtual void putString(const char* text);
    void putString(const std::string& text) { putString(text.c_str()); }
    virtual void putNumber(unsigned base, std::uint32_t value);
    virtual void putUnsigned(std::uint32_t value);
    virtual void putInt(std::int32_t value);
    virtual void putFloat(float value);
};

class StringWriter : public Writer {
public:
    void putChar(char c) override { buffer_.push_back(c); }
    const std::string& text() const noexcept { return buffer_; }
    // Hands the collected text over; the writer is empty afterwards.
    std::string take() {
        std::string out;
        out.swap(buffer_);
        return out;
    }

private:
    std::string buffer_;
};

} // namespace zok
