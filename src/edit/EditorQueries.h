#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "edit/ProgramDocument.h"

namespace zok::edit {

// What an editor asks of a program text at a byte offset; every answer gives byte ranges of
// the document's text.

struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

enum class CompletionKind { Mnemonic, Operand, Keyword };

struct CompletionItem {
    std::string label;
    std::string detail;
    std::string documentation; // Markdown
    CompletionKind kind = CompletionKind::Mnemonic;
};

// At a line's start: the mnemonics (in a network) and the block keywords; after a mnemonic:
// the operand forms its next operand may take.
std::vector<CompletionItem> completionAt(const ProgramDocument& document, std::size_t offset);

struct Hover {
    std::string markdown;
    TextRange range;
};

// A mnemonic's reference entry or an operand's meaning in the plant's I/O map.
std::optional<Hover> hoverAt(const ProgramDocument& document, std::size_t offset);

// CALL's operand: the subroutine's block; JMP's: the LBL of that number in the same block.
std::optional<TextRange> definitionAt(const ProgramDocument& document, std::size_t offset);

// Every token that names the operand at the offset, as the cross-reference counts them.
std::vector<TextRange> referencesAt(const ProgramDocument& document, std::size_t offset);

struct OutlineItem {
    std::string name;
    std::string detail;
    bool isBlock = true;
    TextRange range;
    TextRange selection;
    std::vector<OutlineItem> children;
};

// The blocks, each holding its networks with their titles.
std::vector<OutlineItem> documentOutline(const ProgramDocument& document);

// The text with each instruction on its line as mnemonic and operands one blank apart, or
// nullopt when it is so already. Lines with a byte the scanner refuses stay as they are.
std::optional<std::string> formattedText(const ProgramDocument& document);

} // namespace zok::edit
