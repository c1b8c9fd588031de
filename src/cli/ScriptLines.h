#pragma once
#include <cstddef>
#include <istream>
#include <string>

namespace zok::cli {

// Reads a script line by line and refuses what cannot be a script line: one longer than
// maxLength (an endless line would take memory without bound), a NUL byte (it would cut the
// line where C strings end), a read error (a silent end would pass as success). A UTF-8
// byte-order mark at the very start is skipped, as editors write one.
class ScriptLines {
public:
    static constexpr std::size_t maxLength = std::size_t{1} << 20;

    explicit ScriptLines(std::istream& in) : in_(in) {}

    // The next line without its line break; false at the end or on the first bad line.
    bool next(std::string& line);
    // The number of the line last read (or refused).
    int number() const noexcept { return number_; }
    // Why reading stopped early; empty at a plain end.
    const std::string& error() const noexcept { return error_; }

private:
    std::istream& in_;
    int number_ = 0;
    std::string error_;
};

} // namespace zok::cli
