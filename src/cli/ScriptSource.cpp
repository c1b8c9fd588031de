#include "cli/ScriptSource.h"

#include <string_view>

namespace zok::cli {

namespace {

// Whether the line's first word is `ladder`, as the runner would split it.
bool isLadderLine(std::string_view line) {
    const std::size_t start = line.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return false;
    const std::string_view word = line.substr(start, line.find_first_of(" \t\r\n", start) - start);
    return word == "ladder";
}

} // namespace

ScriptSource::ScriptSource(std::istream& in, bool lookAhead) {
    const std::istream::pos_type start = lookAhead ? in.tellg() : std::istream::pos_type(-1);
    if (start != std::istream::pos_type(-1)) {
        // Up to the first line that cannot be read; the second pass reports it where the run
        // reaches it.
        ScriptLines ahead(in);
        std::string line;
        while (ahead.next(line))
            if (isLadderLine(line)) ++ladderLines_;
        in.clear();
        in.seekg(start);
        lookedAhead_ = !in.fail();
    }
    lines_.emplace(in);
}

} // namespace zok::cli
