/*
 * Wraps the flex lexer and turns its codes into tokens with byte ranges. text, line, start and end
 * describe the latest token until next is called again.
 */
#include "text/AwlScanner.h"

#include "text/MyyyLexer.h"

namespace zok {

AwlScanner::AwlScanner(Reader& reader) : lexer(std::make_unique<MyyyLexer>(reader)) {}

AwlScanner::~AwlScanner() = default;

Token AwlScanner::next() {
    // Past the end the generated scanner would ask the reader again; the end stays the end.
    if (lexer->lastToken == 0) return Token::EndOfInput;
    int code = 0;
    try {
        code = lexer->yylex();
    } catch (...) {
        // Records the range before the error travels on, since the parser reads it for its mark.
        start_ = lexer->matchStart;
        end_ = lexer->offset;
        throw;
    }
    lexer->lastToken = code;
    const auto token = static_cast<Token>(code);
    end_ = lexer->offset;
    // These texts are gathered over several matches, so matchStart would give only the last piece.
    if (token == Token::Comment || token == Token::Title)
        start_ = lexer->lineStart;
    else if (token == Token::EndOfInput)
        start_ = end_;
    else
        start_ = lexer->matchStart;
    return token;
}

std::string AwlScanner::text() const {
    // Covers both -1, no token yet, and 0, the end of the input.
    if (lexer->lastToken <= 0) return {};
    const auto token = static_cast<Token>(lexer->lastToken);
    if (token == Token::Comment || token == Token::Title) return lexer->lineText;
    return std::string(lexer->YYText(), static_cast<std::size_t>(lexer->YYLeng()));
}

int AwlScanner::line() const {
    return lexer->lineno();
}

} // namespace zok
