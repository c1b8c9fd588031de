#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace zok {

class Reader;
class MyyyLexer;

// Token codes of the AWL scanner; the values are the codes the parser works with.
enum class Token : int {
    EndOfInput = 0,
    OrganizationBlock = 257,
    EndOrganizationBlock = 258,
    SubroutineBlock = 259,
    EndSubroutineBlock = 260,
    InterruptBlock = 261,
    EndInterruptBlock = 262,
    Network = 263,
    Word = 264,
    Begin = 265,
    Newline = 266,
    Comment = 267,
    Colon = 268,
    Title = 269,
};

// The three operations the parser needs from the generated scanner.
class AwlScanner {
public:
    // Reads nothing yet; the reader is not owned and must outlive the scanner.
    explicit AwlScanner(Reader& reader);
    ~AwlScanner();
    AwlScanner(const AwlScanner&) = delete;
    AwlScanner& operator=(const AwlScanner&) = delete;

    // Raises the "Unexpected text(%d):%s" error for a byte that fits no token.
    Token next();
    // The current token's text: everything after "//" for a comment, after "TITLE=" for a title.
    std::string text() const;
    // 1 plus the line feeds consumed so far, those of the token just returned included.
    int line() const;
    // The byte range of the token just returned, or of the byte that fits no token when next
    // raised; the end of the input for EndOfInput. Offsets count the bytes the reader gave.
    std::size_t start() const noexcept { return start_; }
    std::size_t end() const noexcept { return end_; }

private:
    std::unique_ptr<MyyyLexer> lexer; // holds the reader
    std::size_t start_ = 0;
    std::size_t end_ = 0;
};

} // namespace zok
