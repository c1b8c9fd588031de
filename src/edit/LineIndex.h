#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace zok::edit {

// Where a byte of the text stands: line and column from 0, the column counted in bytes and in
// UTF-16 units (a language server's positions).
struct TextPlace {
    int line = 0;
    std::size_t byteColumn = 0;
    std::size_t utf16Column = 0;
};

// The line starts of a text. Lines end at a line feed, as the loader counts them; a carriage
// return before it belongs to no column.
class LineIndex {
public:
    explicit LineIndex(std::string_view source);

    int lineCount() const noexcept { return static_cast<int>(starts.size()); }
    std::size_t lineStart(int line) const noexcept {
        return starts[static_cast<std::size_t>(line)];
    }
    // The line's bytes without its line feed and a carriage return before it.
    std::string_view lineText(int line) const noexcept;
    int lineOf(std::size_t offset) const noexcept;
    TextPlace placeOf(std::size_t offset) const noexcept;
    // A column past the line's end is its end; a line past the text's end is the text's end.
    std::size_t offsetOf(int line, std::size_t utf16Column) const noexcept;

private:
    std::string_view text;
    std::vector<std::size_t> starts;
};

// UTF-16 units of UTF-8 bytes; a byte that begins no valid sequence counts as one unit, as the
// replacement character an editor shows for it.
std::size_t utf16Length(std::string_view bytes) noexcept;

} // namespace zok::edit
