/*
 * Implements the ladder command: it loads one program into a fresh CPU and shows it as a ladder
 * diagram, either as text on standard output or as a picture in the file given with --svg. The
 * command line and the output file are checked before anything is loaded. Loading must come first,
 * since both kinds of drawing read cpu.program.
 */
#include <cstdio>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FileClashes.h"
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

int ladderCommand(const std::vector<std::string>& args, Language language) {
    CommandLine line;
    if (!parseCommandLine(args, {"--svg"}, line) || line.operands.size() != 1) return usage();
    const std::string& program = line.operands.front();
    const std::string* const svgFile = line.value("--svg");
    if (svgFile != nullptr) {
        // The program counts as an input here, so a picture path that clashes with it is refused
        // before a byte is written.
        FileClashes files;
        files.addInput(program);
        if (const std::string refusal = files.addOutput("--svg", *svgFile); !refusal.empty()) {
            std::fprintf(stderr, "zoksim-cli: %s\n", refusal.c_str());
            return BadUsage;
        }
    }

    CPU cpu;
    try {
        loadProgramFile(cpu, program);
    } catch (const CPUException& error) {
        return reportLoadError(stdout, program, error.message(language), language);
    }
    // The picture path ends in its own return, so no KOPNet is built for it.
    if (svgFile) {
        // Drawn as it is written: a program of any size needs only one network's layout.
        std::string error;
        try {
            error = writeLadderPicture(*svgFile, cpu.program.get());
        } catch (const CPUException& e) {
            return reportLoadError(stdout, program, e.message(language), language);
        }
        // Failures to write come back as text and end as BadUsage; failures in the program arrive
        // as CPUException instead.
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
        return reportLoadError(stdout, program, error.message(language), language);
    }
    std::fputs(net.describe().c_str(), stdout);
    return Success;
}

} // namespace zok::cli
