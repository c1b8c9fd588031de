#pragma once
// The C++20 pieces an older standard library lacks (the browser build's libc++ has neither),
// in one place, so that the rest of the code reads the same for every build.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace zok {

// std::bit_cast: both compilers have the builtin it is made of.
template <class To, class From> constexpr To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
    return __builtin_bit_cast(To, from);
}

// std::from_chars for a float in chars_format::general: a decimal number, no leading blank or
// "+", the whole of it or as much as forms a number; out of range (too large, or too small to
// be anything but zero) leaves `value` alone and says so.
inline std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::general);
#else
    // strtof in the C locale, which the browser build never leaves, with the refusals
    // from_chars has and strtof not: leading blanks, a "+", hexadecimal.
    std::string text(first, last);
    const std::size_t body = !text.empty() && text[0] == '-' ? 1 : 0;
    const char c = body < text.size() ? text[body] : '\0';
    const bool number =
        (c >= '0' && c <= '9') || c == '.' || c == 'i' || c == 'I' || c == 'n' || c == 'N';
    if (!number) return {first, std::errc::invalid_argument};
    // "0x1" is the number 0 followed by other text.
    if (c == '0' && body + 1 < text.size() && (text[body + 1] | 0x20) == 'x') text.resize(body + 1);
    const char* s = text.c_str();
    char* end = nullptr;
    const float parsed = std::strtof(s, &end);
    if (end == s) return {first, std::errc::invalid_argument};
    bool nonzeroDigit = false;
    for (const char* p = s; p < end && *p != 'e' && *p != 'E'; ++p)
        nonzeroDigit = nonzeroDigit || (*p >= '1' && *p <= '9');
    const char* stop = first + (end - s);
    if ((std::isinf(parsed) && c != 'i' && c != 'I') || (parsed == 0.0f && nonzeroDigit))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
#endif
}

} // namespace zok
