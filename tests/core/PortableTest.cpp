// The replacements of missing standard pieces must give what the standard ones give: this
// table runs on the host's standard library and on the browser build's replacement alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/Portable.h"

namespace zok {
namespace {

TEST(Portable, BitCastKeepsTheBits) {
    EXPECT_EQ(bitCast<std::int32_t>(1.5f), 0x3FC00000);
    // The pattern BF800000 doesn't fit a positive int32, and braces forbid narrowing, so it is
    // written as the negative number with the same bits.
    EXPECT_EQ(bitCast<float>(std::int32_t{-0x40800000}), -1.0f); // 16#BF800000
    // Compiles only if bitCast can be evaluated at compile time.
    static_assert(bitCast<std::uint32_t>(0.0f) == 0u);
}

TEST(Portable, FloatFromCharsAsTheStandardReadsIt) {
    struct Case {
        std::string_view text;
        std::errc ec;
        std::size_t used;
        float value; // only when ec is no error; otherwise the value must stay untouched
    };
    const float inf = INFINITY;
    // used is the length of the longest valid number at the start: 1e stops after the 1, since an
    // exponent needs digits, and 0x10 stops after the 0. An out-of-range number is still consumed
    // whole, as in 1e39 with 4, but stores nothing.
    const Case cases[] = {
        {"1.5", std::errc{}, 3, 1.5f},
        {"-2.5E3", std::errc{}, 6, -2500.0f},
        {".5", std::errc{}, 2, 0.5f},
        {"7.", std::errc{}, 2, 7.0f},
        {"1.5abc", std::errc{}, 3, 1.5f},
        {"1e", std::errc{}, 1, 1.0f},
        {"1e+", std::errc{}, 1, 1.0f},
        {"0x10", std::errc{}, 1, 0.0f},
        {"3.4028235e38", std::errc{}, 12, 3.4028235e38f},
        {"0.000e99", std::errc{}, 8, 0.0f},
        {"inf", std::errc{}, 3, inf},
        {"-infinity", std::errc{}, 9, -inf},
        {"1e39", std::errc::result_out_of_range, 4, 0},
        {"-1e400", std::errc::result_out_of_range, 6, 0},
        {"1e-50", std::errc::result_out_of_range, 5, 0},
        {"+1", std::errc::invalid_argument, 0, 0},
        {" 1", std::errc::invalid_argument, 0, 0},
        {"-", std::errc::invalid_argument, 0, 0},
        {"--1", std::errc::invalid_argument, 0, 0},
        {".", std::errc::invalid_argument, 0, 0},
        {"e5", std::errc::invalid_argument, 0, 0},
        {"", std::errc::invalid_argument, 0, 0},
    };
    for (const Case& c : cases) {
        // 42 is none of the expected values, so a store made despite an error shows up.
        float value = 42.0f;
        const char* first = c.text.data();
        const auto [end, ec] = floatFromChars(first, first + c.text.size(), value);
        EXPECT_EQ(ec, c.ec) << c.text;
        // For text that isn't a number the end position is left unchecked.
        if (ec != std::errc::invalid_argument) {
            EXPECT_EQ(std::size_t(end - first), c.used) << c.text;
        }
        EXPECT_EQ(value, ec == std::errc{} ? c.value : 42.0f) << c.text;
    }
    float value = 0;
    // NaN is unequal to itself, so the table's comparison can't cover it.
    const std::string_view nan = "nan";
    EXPECT_EQ(floatFromChars(nan.data(), nan.data() + 3, value).ec, std::errc{});
    EXPECT_TRUE(std::isnan(value));
}

} // namespace
} // namespace zok
