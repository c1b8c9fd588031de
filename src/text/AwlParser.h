#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/Program.h"
#include "text/AwlScanner.h"

namespace zok {

class CPU;
class Operation;
class Reader;

// State of one load; use a fresh one per parseProgram call.
class AwlParser {
public:
    Token current = Token::EndOfInput;
    std::unique_ptr<AwlScanner> scanner;
    CPU* cpu = nullptr;

private:
    friend void parseProgram(AwlParser& parser, CPU& cpu, Reader& reader);

    void advance();
    void expect(Token token, const char* error);
    [[noreturn]] void fail(const std::string& error) const;

    std::unique_ptr<Block> parseBlock(Token endKeyword);
    std::optional<std::string> parseCommentLines();
    std::unique_ptr<Network> parseNetworks();
    std::unique_ptr<InstrNode> parseInstructions();
    std::unique_ptr<Operation> parseInstruction();
};

// Reads a whole program and installs it in the CPU. Raises CPUException on the first error;
// the CPU's previous program then stays in place untouched.
void parseProgram(AwlParser& parser, CPU& cpu, Reader& reader);

} // namespace zok
