#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace zok::edit {

class ProgramDocument;

enum class Severity { Error, Warning };

// One finding in a program text: its bytes (an empty range where something is missing), its
// line from 0, and the text shown for it.
struct Diagnostic {
    Severity severity = Severity::Warning;
    std::size_t start = 0;
    std::size_t end = 0;
    int line = 0;
    std::string message;
};

// The warnings of a program that loads, in line order (none for one that does not load).
std::vector<Diagnostic> programWarnings(const ProgramDocument& document);

// The load error as an Error, or else the warnings.
std::vector<Diagnostic> programDiagnostics(const ProgramDocument& document);

} // namespace zok::edit
