/*
 * Loads a program to see whether it is accepted and prints either its counts or the load error
 * with added help. The error path takes the loader's message, appends the system's reason if a
 * file could not be opened, and follows it with a hint where there is one. The outcome is also the
 * returned exit status.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Glossary.h"
#include "core/MessageHints.h"
#include "text/ProgramLoader.h"

namespace zok::cli {

// Gives the system's reason for a "not found" message, or an empty string for other messages and
// for a file that opens now.
std::string openReason(const std::string& message) {
    const std::string head = "File ", tail = " not found\n";
    // The size test leaves at least one character for the path. "File x.awl not found\n" has 21
    // characters; less 5 and 11, the path is the 5 of "x.awl".
    if (message.size() <= head.size() + tail.size() || message.rfind(head, 0) != 0 ||
        message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
        return {};
    // The loader's text is fixed; the reason is asked of the system once more.
    const std::string path =
        message.substr(head.size(), message.size() - head.size() - tail.size());
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // errno is read at once, before another call can change it.
    int error = fd < 0 ? errno : 0;
    struct stat info {};
    // Opening a directory for reading succeeds, so this case needs its own test.
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
    if (fd >= 0) ::close(fd);
    return error == 0 ? std::string() : std::strerror(error);
}

// The reason becomes a line of its own after the message, which already ends in a line break.
std::string withOpenReason(const std::string& message) {
    const std::string reason = openReason(message);
    return reason.empty() ? message : message + reason + "\n";
}

int reportLoadError(std::FILE* out, const std::string& program, const std::string& message,
                    Language language) {
    // Some texts end in a line break of their own ("File ... not found"); print one, not two.
    const std::string text = withOpenReason(message);
    const bool ownBreak = !text.empty() && text.back() == '\n';
    std::fprintf(out, "%s: %s%s", program.c_str(), text.c_str(), ownBreak ? "" : "\n");
    // Looked up with the message as it came, without the appended reason.
    if (const char* hint = messageHint(message, language)) std::fprintf(out, "  %s\n", hint);
    flushOutput(out);
    return LoadFailed;
}

int checkCommand(const std::vector<std::string>& args, Language language) {
    CommandLine line;
    if (!parseCommandLine(args, {}, line, {"--warnings"}) || line.operands.size() != 1) {
        std::fputs("usage: zoksim-cli check PROGRAM.awl [--warnings]\n", stderr);
        return BadUsage;
    }
    const std::string& program = line.operands.front();
    const bool warnings = line.has("--warnings");
    CPU cpu;
    try {
        // A failed load arrives as an exception, so the counting below sees only a loaded program.
        loadProgramFile(cpu, program);
    } catch (const CPUException& error) {
        return reportLoadError(stdout, program, error.message(language), language);
    }
    const ProgramCounts counts = countProgram(cpu.program.get());
    std::printf("%s: OK (%zu %s, %zu %s, %zu %s)\n", program.c_str(), counts.blocks,
                glossary("Bausteine", language), counts.networks, glossary("Netzwerke", language),
                counts.instructions, glossary("Anweisungen", language));
    // Warnings come after the OK line and leave the exit status at Success.
    if (warnings) printWarnings(program, language);
    return Success;
}

} // namespace zok::cli
