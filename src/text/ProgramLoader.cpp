/*
 * Feeds a program from a file or from text through one common path into the parser, and counts the
 * parts of a finished chain.
 */
#include "text/ProgramLoader.h"

#include "core/Program.h"
#include "text/AwlParser.h"
#include "text/Reader.h"

namespace zok {

void loadProgram(CPU& cpu, Reader& reader) {
    // The parser and its mark end with this call, so callers see only the exception.
    AwlParser parser;
    parseProgram(parser, cpu, reader);
}

void loadProgramFile(CPU& cpu, const std::string& path) {
    FRead reader(path);
    loadProgram(cpu, reader);
}

void loadProgramText(CPU& cpu, std::string_view text) {
    std::string contents;
    contents.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Drops a carriage return only before a line feed: "a\r\nb" becomes "a\nb", while a lone
        // one reaches the scanner.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        contents += text[i];
    }
    StringRead reader(std::move(contents));
    loadProgram(cpu, reader);
}

// Follows the next links in loops, so long chains do not deepen the stack.
ProgramCounts countProgram(const Block* first) {
    ProgramCounts counts;
    for (const Block* block = first; block != nullptr; block = block->next.get()) {
        ++counts.blocks;
        for (const Network* network = block->networks.get(); network != nullptr;
             network = network->next.get()) {
            ++counts.networks;
            for (const InstrNode* node = network->instructions.get(); node != nullptr;
                 node = node->next.get())
                ++counts.instructions;
        }
    }
    return counts;
}

} // namespace zok
