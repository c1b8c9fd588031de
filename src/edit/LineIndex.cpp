/*
 * Converts between byte offsets and places given as line and UTF-16 column. The constructor
 * records where each line starts; lineOf searches that sorted list, and the column functions then
 * walk a single line character by character.
 */
#include "edit/LineIndex.h"

#include <algorithm>

namespace zok::edit {

namespace {

// The length of the valid UTF-8 sequence at the front of `bytes`, or 0.
std::size_t sequenceLength(std::string_view bytes) noexcept {
    // Reads the first byte at once, so `bytes` must not be empty; both callers check this.
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char c = at(0);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c < 0x80) return 1;
    // C0 and C1 could only begin overlong forms and are refused. The narrower limits for the
    // second byte do the same after E0 and F0, shut out surrogates after ED, and end the range at
    // U+10FFFF after F4.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else
        return 0;
    if (bytes.size() < n) return 0;
    if (at(1) < low || at(1) > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at(i) < 0x80 || at(i) > 0xBF) return 0;
    return n;
}

} // namespace

// A four-byte character takes two units, a shorter one takes one. A byte that begins no valid
// sequence counts as one unit and is stepped over alone, so the loop always advances.
std::size_t utf16Length(std::string_view bytes) noexcept {
    std::size_t units = 0;
    while (!bytes.empty()) {
        const std::size_t n = sequenceLength(bytes);
        units += n == 4 ? 2 : 1;
        bytes.remove_prefix(n == 0 ? 1 : n);
    }
    return units;
}

// A text with n line feeds has n + 1 lines: "a\nb" gives the starts 0 and 2, and a final line feed
// leaves an empty last line.
LineIndex::LineIndex(std::string_view source) : text(source) {
    starts.push_back(0);
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
        starts.push_back(i + 1);
}

std::string_view LineIndex::lineText(int line) const noexcept {
    const std::size_t begin = lineStart(line);
    std::size_t end = line + 1 < lineCount() ? lineStart(line + 1) - 1 : text.size();
    // A carriage return is dropped only before a line feed; at the very end of the text it belongs
    // to the line.
    if (end > begin && text[end - 1] == '\r' && line + 1 < lineCount()) --end;
    return text.substr(begin, end - begin);
}

int LineIndex::lineOf(std::size_t offset) const noexcept {
    const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
    return static_cast<int>(after - starts.begin()) - 1;
}

TextPlace LineIndex::placeOf(std::size_t offset) const noexcept {
    offset = std::min(offset, text.size());
    TextPlace place;
    place.line = lineOf(offset);
    const std::size_t begin = lineStart(place.line);
    place.byteColumn = offset - begin;
    place.utf16Column = utf16Length(text.substr(begin, offset - begin));
    return place;
}

// The reverse of placeOf. Lines outside the text go to its start or end, and a column beyond the
// line stops before the line break. Bytes are stepped as in utf16Length, so both directions agree
// on invalid input.
std::size_t LineIndex::offsetOf(int line, std::size_t utf16Column) const noexcept {
    if (line < 0) return 0;
    if (line >= lineCount()) return text.size();
    std::string_view rest = lineText(line);
    std::size_t offset = lineStart(line);
    std::size_t units = 0;
    while (!rest.empty()) {
        const std::size_t n = sequenceLength(rest);
        const std::size_t width = n == 4 ? 2 : 1;
        // A column inside a surrogate pair counts as the character's start.
        if (units + width > utf16Column) break;
        units += width;
        const std::size_t step = n == 0 ? 1 : n;
        offset += step;
        rest.remove_prefix(step);
    }
    return offset;
}

} // namespace zok::edit
