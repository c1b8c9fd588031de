#include "cli/ScriptLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <system_error>

namespace zok::cli {

bool ScriptLines::next(std::string& line) {
    if (!error_.empty()) return false;
    line.clear();
    std::streambuf* buffer = in_.rdbuf();
    using Traits = std::streambuf::traits_type;
    int c = Traits::eof();
    errno = 0;
    try {
        while ((c = buffer->sbumpc()) != Traits::eof() && c != '\n') {
            if (line.size() == maxLength) {
                ++number_;
                error_ = "the line is longer than " + std::to_string(maxLength) + " bytes";
                return false;
            }
            line += static_cast<char>(c);
        }
    } catch (const std::ios_base::failure& e) {
        // A file stream raises its read errors from the buffer, with the system's code.
        ++number_;
        error_ = "cannot read the script: " + e.code().message();
        return false;
    }
    // Standard input reads through the C stream, which keeps its error to itself.
    if (c == Traits::eof() && buffer == std::cin.rdbuf() && std::ferror(stdin)) {
        ++number_;
        error_ = std::string("cannot read the script: ") + std::strerror(errno ? errno : EIO);
        return false;
    }
    if (c == Traits::eof() && line.empty()) return false;
    ++number_;
    if (number_ == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (line.find('\0') != std::string::npos) {
        error_ = "a NUL byte is not allowed in a script line";
        return false;
    }
    return true;
}

} // namespace zok::cli
