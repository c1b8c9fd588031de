#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "files/WholeFile.h" // writeAll, followLinks

namespace zok::cli {

// Writes CONTENT to PATH whole or not at all, as writeWholeFile does ("-": standard output);
// returns "" on success, else the line for stderr ("zoksim-cli: cannot write 'PATH': REASON"), and
// the caller exits 2.
std::string writeOutputFile(const std::string& path, std::string_view content);

// The same for content made as it is written: PRODUCE writes it all to the file descriptor it
// gets and returns 0, or the errno of what failed. Nothing is kept in memory on the way.
std::string writeOutputFileBy(const std::string& path, const std::function<int(int fd)>& produce);

// Makes standard output keep the reason of its first failed write ("No space left on device",
// "Broken pipe") for finishStandardOutput; called once, before anything is written.
void keepStandardOutputReasons();

// fflush(OUT) that keeps the reason when standard output fails: stdio drops it with the bytes.
void flushOutput(std::FILE* out);

// At the exit: flushes and closes standard output; when anything written to it was lost, prints
// "zoksim-cli: cannot write standard output: REASON" on stderr and returns 2, else CODE.
int finishStandardOutput(int code);

} // namespace zok::cli
