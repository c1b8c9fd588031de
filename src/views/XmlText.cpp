#include "views/XmlText.h"

#include <cstdint>

namespace zok {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of a valid UTF-8 sequence at the start of `s`, or 0; `cp` gets its code point.
std::size_t utf8Length(std::string_view s, std::uint32_t& cp) {
    const auto b = static_cast<unsigned char>(s[0]);
    std::size_t n = 0;
    cp = b;
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF)
        n = 2, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF)
        n = 3, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4)
        n = 4, cp = b & 0x07;
    else
        return 0;
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and numbers beyond Unicode are no UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

// XML 1.0's Char: tab, line feed, carriage return and U+0020 up, except U+FFFE and U+FFFF
// (surrogates never come out of utf8Length).
bool isXmlChar(std::uint32_t cp) {
    return cp >= 0x20 ? cp != 0xFFFE && cp != 0xFFFF : cp == '\t' || cp == '\n' || cp == '\r';
}

} // namespace

void appendXmlText(std::string& out, std::string_view text, bool inAttribute) {
    while (!text.empty()) {
        std::uint32_t cp = 0;
        const std::size_t n = utf8Length(text, cp);
        // A byte that begins no character is one replacement; a character XML leaves out, one.
        if (n == 0 || !isXmlChar(cp)) {
            out += replacement;
            text.remove_prefix(n == 0 ? 1 : n);
            continue;
        }
        switch (n > 1 ? '\0' : text[0]) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += inAttribute ? "&quot;" : "\"";
            break;
        case '\n':
            out += inAttribute ? "&#10;" : "\n";
            break;
        case '\t':
            out += inAttribute ? "&#9;" : "\t";
            break;
        case '\r':
            out += inAttribute ? "&#13;" : "\r";
            break;
        default:
            out.append(text.substr(0, n));
        }
        text.remove_prefix(n);
    }
}

std::string xmlText(std::string_view text, bool inAttribute) {
    std::string out;
    out.reserve(text.size());
    appendXmlText(out, text, inAttribute);
    return out;
}

} // namespace zok
