#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace zok {

class CPU;
struct Block;
class Reader;

// Loading as the "Laden" command does it, without closing views and without the reset that
// follows. Each raises CPUException; after an error the CPU keeps its previous program.
void loadProgram(CPU& cpu, Reader& reader);
void loadProgramFile(CPU& cpu, const std::string& path);
// The text is taken as the contents of a program file (CR LF reads as LF).
void loadProgramText(CPU& cpu, std::string_view text);

struct ProgramCounts {
    std::size_t blocks = 0;
    std::size_t networks = 0;     // empty ones included
    std::size_t instructions = 0; // instruction lines
};

ProgramCounts countProgram(const Block* first);

} // namespace zok
