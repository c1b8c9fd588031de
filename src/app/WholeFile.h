#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace zok {

// Writes the bytes to the file whole or not at all: a temporary file beside it, flushed to the
// disk, then renamed over it. An existing file keeps its permissions; a symbolic link stays a
// link and the file it names is replaced. Returns "" on success, else the system's reason
// ("No space left on device"); the old file is then as it was.
std::string writeWholeFile(const std::string& path, std::string_view bytes);

// The file's bytes, or nothing with the reason.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

} // namespace zok
