/*
 * Answers an editor's requests about a program text: completion, hover, definition, references,
 * outline and formatting. Hover, definition and references go from the byte offset to a token and
 * from there to the instruction on its line. Completion instead splits the raw text before the
 * cursor, so it also works on a line that is not yet a whole instruction. Outline and formatting
 * walk the blocks or instructions of the whole document. The functions only read the document and
 * keep nothing between calls.
 */
#include "edit/EditorQueries.h"

#include <algorithm>
#include <string_view>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "edit/ReferencePages.h"
#include "instructions/MnemonicTable.h"
#include "instructions/OperandRules.h"
#include "operands/OperandParser.h"

namespace zok::edit {

namespace {

// Finds the instruction on the token's line and sets `operand` to the index of the operand the
// token forms, or to -1 for the mnemonic and other tokens. When the line has no instruction, it
// returns null and leaves `operand` untouched.
const InstructionPlace* instructionOfToken(const ProgramDocument& d, std::size_t token,
                                           int* operand) {
    const InstructionPlace* place = d.instructionOnLine(d.tokens()[token].line);
    if (!place) return nullptr;
    *operand = -1;
    for (int i = 0; i < std::min(place->operandCount, 3); ++i)
        if (place->operands[i].token == token) *operand = i;
    return place;
}

bool isWordChar(char c) {
    return c != ' ' && c != '\t' && c != '\r' && c != '\n';
}

// The operand forms completion tries, one sample text each.
struct OperandForm {
    const char* label;
    const char* sample;
};
// The label is what gets inserted; the sample is parsed to see whether the form fits. T stands
// twice with different numbers, so it is offered as soon as either of them fits the instruction.
constexpr OperandForm operandForms[] = {
    {"E", "E0.0"},   {"EB", "EB0"},   {"EW", "EW0"},   {"ED", "ED0"},   {"A", "A0.0"},
    {"AB", "AB0"},   {"AW", "AW0"},   {"AD", "AD0"},   {"M", "M0.0"},   {"MB", "MB0"},
    {"MW", "MW0"},   {"MD", "MD0"},   {"V", "V0.0"},   {"VB", "VB0"},   {"VW", "VW0"},
    {"VD", "VD0"},   {"S", "S0.0"},   {"SB", "SB0"},   {"SW", "SW0"},   {"SD", "SD0"},
    {"SM", "SM0.0"}, {"SMB", "SMB0"}, {"SMW", "SMW0"}, {"SMD", "SMD0"}, {"T", "T37"},
    {"T", "T0"},     {"Z", "Z0"},     {"AC", "AC0"},   {"AEW", "AEW0"}, {"AAW", "AAW0"},
    {"SBR", "SBR0"},
};

constexpr const char* keywords[] = {"NETWORK",
                                    "ORGANIZATION_BLOCK",
                                    "SUBROUTINE_BLOCK",
                                    "INTERRUPT_BLOCK",
                                    "END_ORGANIZATION_BLOCK",
                                    "END_SUBROUTINE_BLOCK",
                                    "END_INTERRUPT_BLOCK",
                                    "BEGIN",
                                    "TITLE="};

// True from the line after a block's first NETWORK line up to the block's last line. The NETWORK
// line itself and the block's header are outside, so no mnemonics are offered there.
bool insideNetwork(const ProgramDocument& d, int line) {
    for (const BlockPlace& block : d.blocks())
        if (!block.networks.empty() && block.networks.front().line < line && line <= block.endLine)
            return true;
    return false;
}

} // namespace

std::vector<CompletionItem> completionAt(const ProgramDocument& d, std::size_t offset) {
    // An offset past the end counts as the end, which keeps the substr below in range.
    offset = std::min(offset, d.text().size());
    const int line = d.lines().lineOf(offset);
    const std::string_view before = std::string_view(d.text()).substr(
        d.lines().lineStart(line), offset - d.lines().lineStart(line));
    // Nothing is completed once a comment has begun before the cursor.
    if (before.find("//") != std::string_view::npos) return {};
    // The words before the one being typed.
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < before.size();) {
        while (i < before.size() && !isWordChar(before[i]))
            ++i;
        const std::size_t start = i;
        while (i < before.size() && isWordChar(before[i]))
            ++i;
        if (i > start) words.push_back(before.substr(start, i - start));
    }
    // A word that touches the cursor is still being typed and does not count. "TON T3" leaves just
    // TON, so the first operand is completed; "TON T37 " with its blank keeps both words, and the
    // second is.
    if (!before.empty() && isWordChar(before.back()) && !words.empty()) words.pop_back();

    std::vector<CompletionItem> items;
    // The whole list is returned; the part of the word already typed does not narrow it.
    if (words.empty()) {
        if (insideNetwork(d, line))
            for (const MnemonicRow& row : mnemonicTable()) {
                CompletionItem item;
                item.label = row.mnemonic;
                item.detail = mnemonicOperands(row.mnemonic, d.language());
                item.documentation = mnemonicSummary(row.mnemonic, d.language());
                items.push_back(std::move(item));
            }
        for (const char* keyword : keywords) {
            CompletionItem item;
            item.label = keyword;
            item.kind = CompletionKind::Keyword;
            items.push_back(std::move(item));
        }
        return items;
    }
    const MnemonicRow* row = findMnemonic(words.front());
    const int index = static_cast<int>(words.size()); // the operand being typed, from 1
    // An unknown first word, or an operand beyond those the instruction takes, gives no proposals.
    if (!row || index > operandCountOf(row->rule)) return {};
    // Serves only to parse the samples against; it runs no program.
    CPU cpu;
    for (const OperandForm& form : operandForms) {
        // Skips a label that an earlier sample has already brought in, so T appears once at most.
        if (std::any_of(items.begin(), items.end(),
                        [&](const CompletionItem& i) { return i.label == form.label; }))
            continue;
        try {
            const auto sample = parseOperand(cpu, form.sample);
            if (!operandFits(*sample, row->rule, row->width, index)) continue;
        } catch (const CPUException&) {
            // A sample the parser refuses is simply a form not to offer; the other forms are still
            // tried.
            continue;
        }
        CompletionItem item;
        item.label = form.label;
        item.detail = form.sample;
        item.kind = CompletionKind::Operand;
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<Hover> hoverAt(const ProgramDocument& d, std::size_t offset) {
    const auto token = d.tokenAt(offset);
    if (!token) return std::nullopt;
    int operand = -1;
    const InstructionPlace* place = instructionOfToken(d, *token, &operand);
    if (!place) return std::nullopt;
    const TokenPlace& t = d.tokens()[*token];
    Hover hover;
    hover.range = {t.start, t.end};
    // The mnemonic is explained from its table row, an operand from its key. Tokens that are
    // neither, such as plain numbers, give no hover.
    if (*token == place->mnemonicToken) {
        if (!place->row) return std::nullopt;
        hover.markdown = mnemonicHover(place->row->mnemonic, d.language());
    } else if (operand >= 0 && place->operands[operand].key) {
        hover.markdown =
            operandHover(*place->operands[operand].key, d.tokenText(*token), d.language());
    } else {
        return std::nullopt;
    }
    // An empty reference text means there is nothing to show, so no empty box is returned.
    if (hover.markdown.empty()) return std::nullopt;
    return hover;
}

std::optional<TextRange> definitionAt(const ProgramDocument& d, std::size_t offset) {
    const auto token = d.tokenAt(offset);
    if (!token) return std::nullopt;
    int operand = -1;
    const InstructionPlace* place = instructionOfToken(d, *token, &operand);
    // Only the first operand leads anywhere; with the cursor on CALL or JMP itself there is no
    // answer.
    if (!place || !place->row || operand != 0) return std::nullopt;
    const std::string_view mnemonic = place->row->mnemonic;
    if (mnemonic == "CALL") {
        for (const BlockPlace& block : d.blocks())
            if (block.kind == Token::SubroutineBlock && block.name == d.tokenText(*token)) {
                const TokenPlace& at = d.tokens()[block.nameToken.value_or(block.token)];
                return TextRange{at.start, at.end};
            }
    } else if (mnemonic == "JMP" && place->operands[0].number) {
        // Label numbers may repeat in other blocks, so the search stays in the jump's own block
        // and takes the first match. The jump's number is known to be set, so a label without one
        // cannot compare equal.
        for (const InstructionPlace& other : d.instructions())
            if (other.block == place->block && other.row &&
                std::string_view(other.row->mnemonic) == "LBL" &&
                other.operands[0].number == place->operands[0].number) {
                const TokenPlace& at = d.tokens()[other.mnemonicToken];
                // Covers the label from LBL to the end of its number.
                return TextRange{at.start, d.tokens()[other.operands[0].token].end};
            }
    }
    return std::nullopt;
}

// Matches by equal key, so a bit inside a word is not a reference to that word. Uses of kind None
// are left out, as crossReference does, and the token at the offset is itself among the results if
// it is a use.
std::vector<TextRange> referencesAt(const ProgramDocument& d, std::size_t offset) {
    std::vector<TextRange> found;
    const auto token = d.tokenAt(offset);
    if (!token) return found;
    int operand = -1;
    const InstructionPlace* place = instructionOfToken(d, *token, &operand);
    if (!place || operand < 0 || !place->operands[operand].key) return found;
    const OperandKey key = *place->operands[operand].key;
    for (const InstructionPlace& other : d.instructions())
        for (int i = 0; i < std::min(other.operandCount, 3); ++i)
            if (other.operands[i].key == key && other.operands[i].use != OperandUse::None) {
                const TokenPlace& at = d.tokens()[other.operands[i].token];
                found.push_back({at.start, at.end});
            }
    return found;
}

std::vector<OutlineItem> documentOutline(const ProgramDocument& d) {
    std::vector<OutlineItem> outline;
    // Gives the offset just behind the line's text, before its line break.
    const auto lineEnd = [&](int line) {
        return d.lines().lineStart(line) + d.lines().lineText(line).size();
    };
    for (const BlockPlace& block : d.blocks()) {
        OutlineItem item;
        // A block without a name is listed under its keyword, and its selection falls back to the
        // same token.
        item.name = block.name.empty() ? std::string(d.tokenText(block.token)) : block.name;
        item.detail = d.tokenText(block.token);
        item.range = {d.tokens()[block.token].start, lineEnd(block.endLine)};
        const TokenPlace& name = d.tokens()[block.nameToken.value_or(block.token)];
        item.selection = {name.start, name.end};
        for (const NetworkPlace& network : block.networks) {
            OutlineItem child;
            child.isBlock = false;
            child.name = "NETWORK " + network.id;
            child.detail = network.title;
            const TokenPlace& at = d.tokens()[network.token];
            // The inner maximum covers an endLine below the network's first line, the outer one a
            // line that ends before the token does. The range thus always contains the selection.
            child.range = {at.start,
                           std::max(at.end, lineEnd(std::max(network.line, network.endLine)))};
            child.selection = {at.start, at.end};
            item.children.push_back(std::move(child));
        }
        outline.push_back(std::move(item));
    }
    return outline;
}

// Rebuilds the text from unchanged stretches and rewritten instruction lines, so everything
// between the instructions is copied byte for byte.
std::optional<std::string> formattedText(const ProgramDocument& d) {
    const std::string& text = d.text();
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0; // bytes of the text taken over so far
    bool changed = false;
    const auto& tokens = d.tokens();
    for (const InstructionPlace& place : d.instructions()) {
        const std::string_view lineText = d.lines().lineText(place.line);
        const std::size_t lineStart = d.lines().lineStart(place.line);
        std::string line;
        bool clean = true;
        for (std::size_t t = place.mnemonicToken; t < tokens.size() && tokens[t].line == place.line;
             ++t) {
            // Tested before the break below, so a refused byte at the line's end also keeps the
            // line as it is.
            if (tokens[t].bad) clean = false;
            if (tokens[t].kind == Token::Newline || tokens[t].kind == Token::EndOfInput) break;
            if (!line.empty()) line += ' ';
            std::string_view piece = d.tokenText(t);
            // Trailing blanks and carriage returns would otherwise end up in the new line. It
            // would then differ from lineText, which carries no carriage return before a line
            // feed, and a tidy line would be rewritten.
            while (!piece.empty() && (piece.back() == '\r' || piece.back() == ' '))
                piece.remove_suffix(1);
            line += piece;
        }
        if (!clean || line == lineText) continue;
        // Copies what lies between the last rewritten line and this one. The instructions must
        // come in ascending line order with one per line at most, or lineStart - copied would wrap
        // around.
        out.append(text, copied, lineStart - copied);
        out += line;
        // Counted in the old text, and before the line break, so the original line ending is
        // copied with the next stretch.
        copied = lineStart + lineText.size();
        changed = true;
    }
    if (!changed) return std::nullopt;
    // Takes over the rest behind the last rewritten line.
    out += std::string_view(text).substr(copied);
    return out;
}

} // namespace zok::edit
