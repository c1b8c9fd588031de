#include "text/AwlScanner.h"

#include "text/MyyyLexer.h"

namespace zok {

AwlScanner::AwlScanner(Reader& reader) : lexer(std::make_unique<MyyyLexer>(reader)) {}

AwlScanner::~AwlScanner() = default;

Token AwlScanner::next() {
    // Past the end the generated scanner would ask the reader again; the end stays the end.
    if (lexer->lastToken == 0) return Token::EndOfInput;
    const int code = lexer->yylex();
    lexer->lastToken = code;
    const auto token = static_cast<Token>(code);
    lexer->textOffset = token == Token::Comment ? 2 : token == Token::Title ? 6 : 0;
    return token;
}

std::string AwlScanner::text() const {
    if (lexer->lastToken <= 0) return {};
    return std::string(lexer->YYText() + lexer->textOffset,
                       static_cast<std::size_t>(lexer->YYLeng() - lexer->textOffset));
}

int AwlScanner::line() const {
    return lexer->lineno();
}

} // namespace zok
