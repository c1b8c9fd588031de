#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"
#include "edit/LineIndex.h"
#include "instructions/OperandRules.h"
#include "text/AwlScanner.h"

namespace zok {
class CPU;
struct MnemonicRow;
} // namespace zok

namespace zok::edit {

// One token as the loader's scanner found it; `bad` marks a byte that fits no token.
struct TokenPlace {
    Token kind = Token::EndOfInput;
    bool bad = false;
    int line = 0; // from 0
    std::size_t start = 0;
    std::size_t end = 0;
};

// The operand areas in the order the cross-reference lists them.
enum class Area : std::uint8_t { E, A, M, V, S, SM, T, Z, AC, AEW, AAW };

const char* areaName(Area area) noexcept;

// What an operand addresses: its area, its byte address (a timer's, counter's or
// accumulator's number), its width in bytes (0 a bit) and its bit number.
struct OperandKey {
    Area area = Area::E;
    std::uint8_t width = 0;
    std::uint8_t bit = 0;
    std::int32_t address = 0;

    bool operator==(const OperandKey&) const = default;
};

// The cross-reference's order: area, byte address, then bits by number before bytes, words
// and double words.
bool operandBefore(const OperandKey& a, const OperandKey& b) noexcept;

// The bits an operand covers, as bit numbers from its area's start: [first, first + count).
struct BitRange {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
BitRange bitsOf(const OperandKey& key) noexcept;

struct OperandPlace {
    std::size_t token = 0;
    std::optional<OperandKey> key;      // none: a constant, a label, a name, or no operand
    std::optional<std::int64_t> number; // an integer constant's value
    OperandUse use = OperandUse::None;
};

struct InstructionPlace {
    int line = 0;
    std::size_t mnemonicToken = 0;
    const MnemonicRow* row = nullptr; // null for an unknown mnemonic
    int operandCount = 0;
    OperandPlace operands[3];
    int block = -1;
    int network = -1; // within its block
};

struct NetworkPlace {
    int line = 0;
    int endLine = 0;
    std::size_t token = 0;
    std::string id;
    std::string title;
    std::size_t firstInstruction = 0;
    std::size_t instructionCount = 0;
};

struct BlockPlace {
    Token kind = Token::OrganizationBlock;
    int line = 0;
    int endLine = 0;
    std::size_t token = 0;
    std::optional<std::size_t> nameToken;
    std::string name;
    std::vector<NetworkPlace> networks;
};

// Why the program does not load: the text as `zoksim-cli check` prints it after
// "PROGRAM.awl: " (its hint line included), and the bytes it stands on.
struct LoadError {
    std::string message;
    std::size_t start = 0;
    std::size_t end = 0;
};

// A program text held in memory, with the place of every token and what each instruction
// line names. Built once per text; every question the editor tools ask is answered from it.
class ProgramDocument {
public:
    // LANGUAGE is the one of the load error and the warnings found in it.
    explicit ProgramDocument(std::string text, Language language = Language::German);
    // The line index looks into the text: a document stays where it was built.
    ProgramDocument(const ProgramDocument&) = delete;
    ProgramDocument& operator=(const ProgramDocument&) = delete;
    ProgramDocument(ProgramDocument&&) = delete;
    ProgramDocument& operator=(ProgramDocument&&) = delete;
    ~ProgramDocument() = default;

    const std::string& text() const noexcept { return text_; }
    Language language() const noexcept { return language_; }
    const LineIndex& lines() const noexcept { return lines_; }
    const std::vector<TokenPlace>& tokens() const noexcept { return tokens_; }
    const std::vector<InstructionPlace>& instructions() const noexcept { return instructions_; }
    const std::vector<BlockPlace>& blocks() const noexcept { return blocks_; }
    const std::optional<LoadError>& loadError() const noexcept { return loadError_; }
    // Beyond this size a text is only loaded, for its load error: its tokens and instructions
    // would take gigabytes, so there are no warnings, completion or hover for it.
    static constexpr std::size_t analysedLimit = std::size_t{8} << 20;
    bool analysed() const noexcept { return text_.size() <= analysedLimit; }

    std::string_view tokenText(std::size_t token) const noexcept;
    std::string_view tokenText(const TokenPlace& token) const noexcept;
    // The token whose bytes hold the offset or end at it, if any.
    std::optional<std::size_t> tokenAt(std::size_t offset) const noexcept;
    // The instruction on a line (from 0), if one stands there.
    const InstructionPlace* instructionOnLine(int line) const noexcept;

private:
    void scan();
    void load(CPU& cpu);
    void walk(CPU& cpu);

    std::string text_;
    LineIndex lines_;
    std::vector<TokenPlace> tokens_;
    Language language_ = Language::German;
    std::vector<InstructionPlace> instructions_;
    std::vector<BlockPlace> blocks_;
    std::optional<LoadError> loadError_;
};

} // namespace zok::edit
