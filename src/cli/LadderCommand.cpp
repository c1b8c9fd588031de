#include <cstdio>
#include <optional>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/SvgDraw.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "text/ProgramLoader.h"
#include "views/KOPNet.h"

namespace zok::cli {

namespace {

int usage() {
    std::fputs("usage: zoksim-cli ladder PROGRAM.awl [--svg FILE]\n", stderr);
    return BadUsage;
}

} // namespace

int ladderCommand(const std::vector<std::string>& args) {
    std::optional<std::string> program, svgFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--svg") {
            if (svgFile || i + 1 == args.size()) return usage();
            svgFile = args[++i];
        } else if (!program) {
            program = args[i];
        } else {
            return usage();
        }
    }
    if (!program) return usage();

    CPU cpu;
    try {
        loadProgramFile(cpu, *program);
    } catch (const CPUException& error) {
        return reportLoadError(stdout, *program, error.message());
    }
    if (svgFile) {
        // Drawn as it is written: a program of any size needs only one network's layout.
        std::string error;
        try {
            error = writeLadderPicture(*svgFile, cpu.program.get());
        } catch (const CPUException& e) {
            return reportLoadError(stdout, *program, e.message());
        }
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return BadUsage;
        }
        return Success;
    }
    KOPNet net;
    try {
        net.build(cpu.program.get());
    } catch (const CPUException& error) {
        return reportLoadError(stdout, *program, error.message());
    }
    std::fputs(net.describe().c_str(), stdout);
    return Success;
}

} // namespace zok::cli
