#pragma once
#include <istream>
#include <optional>
#include <string>

#include "cli/ScriptLines.h"

namespace zok::cli {

// A script as the runner reads it: one line at a time, never the whole text in memory. A file
// that can be read twice is read once ahead to count what later lines will need (the `ladder`
// lines, for which the scan records its power flow), keeping nothing else; standard input or a
// pipe cannot be read twice, so nothing is known ahead and the runner records all along.
class ScriptSource {
public:
    ScriptSource(std::istream& in, bool lookAhead);

    // Whether the first pass ran: only then is ladderLines() the script's count.
    bool lookedAhead() const noexcept { return lookedAhead_; }
    int ladderLines() const noexcept { return ladderLines_; }

    // As ScriptLines: the next line, its number, why reading stopped early.
    bool next(std::string& line) { return lines_->next(line); }
    int number() const noexcept { return lines_->number(); }
    const std::string& error() const noexcept { return lines_->error(); }

private:
    std::optional<ScriptLines> lines_;
    bool lookedAhead_ = false;
    int ladderLines_ = 0;
};

} // namespace zok::cli
