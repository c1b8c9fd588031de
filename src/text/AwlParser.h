#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "core/Message.h"
#include "core/Program.h"
#include "text/AwlScanner.h"

namespace zok {

class CPU;
class Operation;
class Reader;

// Where a load error stands in the input: the bytes of the token that caused it, or an empty
// range where a missing token was expected. Offsets count the bytes the reader gave.
struct ErrorMark {
    std::size_t start = 0;
    std::size_t end = 0;
};

// The bytes of one token of an instruction line.
struct TokenSpan {
    std::size_t start = 0;
    std::size_t end = 0;
};

// State of one load; use a fresh one per parseProgram call.
class AwlParser {
public:
    Token current = Token::EndOfInput;
    std::unique_ptr<AwlScanner> scanner;
    CPU* cpu = nullptr;
    // Set with every error the parse raises; the error's text keeps its own line number.
    ErrorMark mark;

private:
    friend void parseProgram(AwlParser& parser, CPU& cpu, Reader& reader);

    void advance();
    void expect(Token token, const char* error);
    [[noreturn]] void fail(const Message& error);

    std::unique_ptr<Block> parseBlock(Token endKeyword);
    std::optional<std::string> parseCommentLines();
    std::unique_ptr<Network> parseNetworks();
    std::unique_ptr<InstrNode> parseInstructions();
    std::unique_ptr<Operation> parseInstruction(TokenSpan& mnemonicSpan);
    void markCurrent();
    void markOperation(const std::string& mnemonic, const std::optional<std::string> (&operands)[3],
                       const TokenSpan (&spans)[4]);
    bool marked = false;
};

// Reads a whole program and installs it in the CPU. Raises CPUException on the first error;
// the CPU's previous program then stays in place untouched.
void parseProgram(AwlParser& parser, CPU& cpu, Reader& reader);

} // namespace zok
