#include <cstdio>

#include "cli/Commands.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/MessageHints.h"
#include "text/ProgramLoader.h"

namespace zok::cli {

void printHint(std::FILE* out, const std::string& message) {
    if (const char* hint = messageHint(message)) std::fprintf(out, "  %s\n", hint);
}

int reportLoadError(const std::string& program, const std::string& message) {
    // Some texts end in a line break of their own ("File ... not found"); print one, not two.
    const bool ownBreak = !message.empty() && message.back() == '\n';
    std::printf("%s: %s%s", program.c_str(), message.c_str(), ownBreak ? "" : "\n");
    printHint(stdout, message);
    std::fflush(stdout);
    return LoadFailed;
}

int checkCommand(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fputs("usage: zoksim-cli check PROGRAM.awl\n", stderr);
        return BadUsage;
    }
    const std::string& program = args.front();
    CPU cpu;
    try {
        loadProgramFile(cpu, program);
    } catch (const CPUException& error) {
        return reportLoadError(program, error.message());
    }
    const ProgramCounts counts = countProgram(cpu.program.get());
    std::printf("%s: OK (%zu Bausteine, %zu Netzwerke, %zu Anweisungen)\n", program.c_str(),
                counts.blocks, counts.networks, counts.instructions);
    return Success;
}

} // namespace zok::cli
