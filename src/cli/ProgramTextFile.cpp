#include <cstdio>
#include <fstream>
#include <iterator>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "core/Glossary.h"
#include "edit/Diagnostics.h"
#include "edit/ProgramDocument.h"

namespace zok::cli {

std::optional<std::string> readProgramBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return std::nullopt;
    return bytes;
}

void printWarnings(const std::string& program, Language language) {
    // The file loaded a moment ago; read again, it is looked at as the editor tools see it.
    const std::optional<std::string> bytes = readProgramBytes(program);
    if (!bytes) return;
    const edit::ProgramDocument document(*bytes, language);
    for (const edit::Diagnostic& warning : edit::programWarnings(document))
        std::printf("%s:%d: %s: %s\n", program.c_str(), warning.line + 1,
                    glossary("Warnung", language), warning.message.c_str());
    flushOutput(stdout);
}

} // namespace zok::cli
