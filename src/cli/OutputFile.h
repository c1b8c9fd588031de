#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace zok::cli {

// Writes CONTENT to PATH whole or not at all ("-": standard output); returns "" on success, else
// the line for stderr ("zoksim-cli: cannot write 'PATH': REASON"), and the caller exits 2.
std::string writeOutputFile(const std::string& path, std::string_view content);

// Follows PATH's symbolic links, a chain of them too, to the name a write lands on: REAL, with
// its INFO when it EXISTS. A link that names nothing yet gives the name it would create. Returns
// 0, or the errno that stopped it (ELOOP for a loop).
int followLinks(const std::string& path, std::string& real, struct stat& info, bool& exists);

// The same for content made as it is written: PRODUCE writes it all to the file descriptor it
// gets and returns 0, or the errno of what failed. Nothing is kept in memory on the way.
std::string writeOutputFileBy(const std::string& path, const std::function<int(int fd)>& produce);

// Writes everything to FD, again after EINTR; returns 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view content);

// Makes standard output keep the reason of its first failed write ("No space left on device",
// "Broken pipe") for finishStandardOutput; called once, before anything is written.
void keepStandardOutputReasons();

// fflush(OUT) that keeps the reason when standard output fails: stdio drops it with the bytes.
void flushOutput(std::FILE* out);

// At the exit: flushes and closes standard output; when anything written to it was lost, prints
// "zoksim-cli: cannot write standard output: REASON" on stderr and returns 2, else CODE.
int finishStandardOutput(int code);

} // namespace zok::cli
