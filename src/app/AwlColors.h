#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

namespace zok {

// What a piece of a program line is, for its colour in the program window.
enum class AwlColor { Keyword, Mnemonic, Operand, Constant, Comment, Bad };

struct ColorSpan {
    std::size_t start = 0; // bytes of the line
    std::size_t length = 0;
    AwlColor color = AwlColor::Operand;
};

// The pieces of one line as the loader's scanner reads them: block, BEGIN, NETWORK and TITLE
// lines as keywords, the first word of a line as its mnemonic, the words after it as
// operands or constants, comments, and bytes that fit no token. Blanks get no span.
std::vector<ColorSpan> awlLineColors(std::string_view line);

} // namespace zok
