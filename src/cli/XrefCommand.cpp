/*
 * Prints the cross reference of one program file to standard output, after a trial load has shown
 * that the program is valid.
 */
#include <cstdio>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "edit/CrossReference.h"
#include "edit/ProgramDocument.h"
#include "text/ProgramLoader.h"

namespace zok::cli {

int xrefCommand(const std::vector<std::string>& args, Language language) {
    if (args.size() != 1) {
        std::fputs("usage: zoksim-cli xref PROGRAM.awl\n", stderr);
        return BadUsage;
    }
    const std::string& program = args.front();
    // Loaded first exactly as check loads it, so a broken program reports the same.
    CPU cpu;
    // This CPU serves only the trial load; the listing is built from the document below.
    try {
        loadProgramFile(cpu, program);
    } catch (const CPUException& error) {
        return reportLoadError(stdout, program, error.message(language), language);
    }
    // The file is read again for its raw bytes, so it can still fail here after a good load.
    const std::optional<std::string> bytes = readProgramBytes(program);
    if (!bytes) return reportLoadError(stdout, program, "File " + program + " not found\n");
    const edit::ProgramDocument document(*bytes, language);
    const std::string listing = edit::formatCrossReference(edit::crossReference(document));
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    flushOutput(stdout);
    return Success;
}

} // namespace zok::cli
