#pragma once
#include <string>
#include <string_view>

namespace zok::cli {

// Writes CONTENT to PATH whole or not at all ("-": standard output); returns "" on success, else
// the line for stderr ("zoksim-cli: cannot write 'PATH': REASON"), and the caller exits 2.
std::string writeOutputFile(const std::string& path, std::string_view content);

} // namespace zok::cli
