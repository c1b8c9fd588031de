#pragma once
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zok {

// Writes a file whole or not at all: a temporary file beside it, flushed to the disk, then
// renamed over it, so that a failure or a crash leaves the old file as it was. An existing file
// keeps its permissions; a symbolic link stays a link and the file it names is replaced (or
// created when it does not exist yet); a loop of links is refused. Devices and pipes
// (/dev/null, a FIFO) cannot be replaced by a rename: they are written in place.
// PRODUCE writes the content to the file descriptor it gets and returns 0, or the errno of what
// failed. Returns 0, or the errno that stopped the write.
int writeWholeFileBy(const std::string& path, const std::function<int(int fd)>& produce);

// The same for bytes in memory; returns "" on success, else the system's reason ("No space left
// on device").
std::string writeWholeFile(const std::string& path, std::string_view bytes);

// The file's bytes, or nothing with the reason.
std::optional<std::string> readWholeFile(const std::string& path, std::string& reason);

// Follows PATH's symbolic links, a chain of them too, to the name a write lands on: REAL, with
// its INFO when it EXISTS. A link that names nothing yet gives the name it would create. Returns
// 0, or the errno that stopped it (ELOOP for a loop).
int followLinks(const std::string& path, std::string& real, struct stat& info, bool& exists);

// Writes everything to FD, again after EINTR; returns 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view content);

} // namespace zok
