/*
 * Checks the text a Writer makes of numbers, floats, strings and single characters. Most checks
 * pass a lambda to written(), which runs it on a fresh StringWriter, so no text carries over from
 * one check to the next. The last test keeps one StringWriter to watch text gather and then leave
 * through take().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "core/Writer.h"

namespace zok {
namespace {

std::string written(const std::function<void(Writer&)>& fn) {
    StringWriter w;
    fn(w);
    return w.take();
}

TEST(Writer, Numbers) {
    struct Case {
        unsigned base;
        std::uint32_t value;
        const char* text;
    };
    // The rows reach the highest digit of bases 35 and 36 and the longest result, the 32 binary
    // digits of 0x80000000.
    const Case cases[] = {
        {16, 255, "FF"},
        {2, 5, "101"},
        {10, 0, "0"},
        {2, 0, "0"},
        {35, 34, "Y"},
        {36, 35, "Z"},
        {16, 0xFFFFFFFF, "FFFFFFFF"},
        {2, 0x80000000, "10000000000000000000000000000000"},
        {10, 4294967295u, "4294967295"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(written([&](Writer& w) { w.putNumber(c.base, c.value); }), c.text)
            << c.base << " " << c.value;
    EXPECT_EQ(written([](Writer& w) { w.putInt(-5); }), "-5");
    // The bits of -5 read as unsigned are 4294967296 - 5.
    EXPECT_EQ(written([](Writer& w) { w.putUnsigned(static_cast<std::uint32_t>(-5)); }),
              "4294967291");
    // INT32_MIN has no positive counterpart in 32 bits, so printing it by negating the signed
    // value would overflow.
    EXPECT_EQ(written([](Writer& w) { w.putInt(INT32_MIN); }), "-2147483648");
}

TEST(Writer, NumberBaseOutsideTheDigitSetFallsBackToDecimal) {
    // Base 0 would divide by zero and base 1 never terminates.
    EXPECT_EQ(written([](Writer& w) { w.putNumber(0, 42); }), "42");
    EXPECT_EQ(written([](Writer& w) { w.putNumber(1, 42); }), "42");
    // Ten digits and 26 letters make 36 the highest base.
    EXPECT_EQ(written([](Writer& w) { w.putNumber(37, 42); }), "42");
}

TEST(Writer, Floats) {
    // Values that are not negative carry a plus sign, zero included, and whole values get no
    // decimal point.
    EXPECT_EQ(written([](Writer& w) { w.putFloat(1.5f); }), "+1.5");
    EXPECT_EQ(written([](Writer& w) { w.putFloat(0.25f); }), "+0.25");
    EXPECT_EQ(written([](Writer& w) { w.putFloat(-2.0f); }), "-2");
    EXPECT_EQ(written([](Writer& w) { w.putFloat(1e10f); }), "+1E+10");
    EXPECT_EQ(written([](Writer& w) { w.putFloat(0.0f); }), "+0");
}

TEST(StringWriter, CollectsAndHandsOver) {
    StringWriter w;
    EXPECT_EQ(w.text(), "");
    w.putString(static_cast<const char*>(nullptr));
    EXPECT_EQ(w.text(), "");
    w.putString("MB");
    w.putNumber(10, 3);
    // The two UTF-8 bytes of ä arrive one by one and must be joined unchanged.
    w.putChar('\xC3');
    w.putChar('\xA4');
    EXPECT_EQ(w.text(), "MB3ä");
    EXPECT_EQ(w.take(), "MB3ä");
    EXPECT_EQ(w.text(), "");
}

} // namespace
} // namespace zok
