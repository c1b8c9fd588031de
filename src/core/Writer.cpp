/*
 * Turns strings and numbers into single characters for putChar; the number methods build their
 * text in a local buffer first.
 */
#include "core/Writer.h"

#include <cstdio>

namespace zok {

void Writer::putString(const char* text) {
    if (!text) return;
    for (; *text; ++text)
        putChar(*text);
}

void Writer::putNumber(unsigned base, std::uint32_t value) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Base 0 would divide by zero and base 1 never ends; neither has a meaning here.
    if (base < 2 || base > 36) base = 10;
    // Base 2 needs the most room, 32 digits.
    char buf[33];
    int n = 0;
    // Runs at least once, so 0 prints as "0". Digits arrive lowest first and are put out
    // backwards: 254 in base 16 collects E, F and prints "FE".
    do {
        buf[n++] = digits[value % base];
        value /= base;
    } while (value != 0);
    while (n > 0)
        putChar(buf[--n]);
}

void Writer::putUnsigned(std::uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(value));
    putString(buf);
}

void Writer::putInt(std::int32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
    putString(buf);
}

void Writer::putFloat(float value) {
    char buf[64];
    // Always signed, with six significant digits: 1.5 gives "+1.5", 1000000 gives "+1E+06".
    std::snprintf(buf, sizeof buf, "%+G", static_cast<double>(value));
    putString(buf);
}

} // namespace zok
