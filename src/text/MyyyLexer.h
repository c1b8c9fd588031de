#pragma once
// The generated scanner includes FlexLexer.h itself and sets this guard.
#ifndef yyFlexLexerOnce
#include <FlexLexer.h>
#endif

#include <cstddef>
#include <string>

#include "text/AwlScanner.h"

namespace zok {

class Reader;

// The flex scanner class; input comes byte by byte from a Reader.
class MyyyLexer : public yyFlexLexer {
public:
    explicit MyyyLexer(Reader& source) : reader(&source) {}
    int yylex() override;

    Reader* reader;
    int lastToken = -1; // none returned yet
    // A comment's or a title's text without its "//" or "TITLE=".
    std::string lineText;
    // Byte offsets in the input: past the last match, the last match's start, and the start
    // of the comment or title being gathered.
    std::size_t offset = 0;
    std::size_t matchStart = 0;
    std::size_t lineStart = 0;

protected:
    int LexerInput(char* buffer, int maxSize) override;
    // The skeleton's own failures must not end the process: they become load errors.
    [[noreturn]] void LexerError(const char* message) override;

private:
    [[noreturn]] void unexpectedCharacter();
    void startLineText(Token token, int prefix);
    Token lineToken = Token::Comment;
};

} // namespace zok
