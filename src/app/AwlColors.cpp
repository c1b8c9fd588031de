/*
 * Splits one program line into coloured spans by running the scanner over a copy of it and taking
 * each token's offsets. Two flags carry what came before: whether a token has been coloured yet,
 * and whether a keyword has made this a frame line. Bytes the scanner throws on become Bad spans,
 * and scanning goes on behind them.
 */
#include "app/AwlColors.h"

#include <string>

#include "core/CPUException.h"
#include "text/AwlScanner.h"
#include "text/Reader.h"

namespace zok {

namespace {

// Goes by the look of the word alone: 10, -5 and 16#1F count, E0.0 does not.
bool isConstant(std::string_view word) {
    if (word.empty()) return false;
    const char c = word[0];
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || word.find('#') != std::string::npos;
}

} // namespace

std::vector<ColorSpan> awlLineColors(std::string_view line) {
    std::vector<ColorSpan> spans;
    StringRead reader{std::string(line)};
    AwlScanner scanner(reader);
    bool first = true;
    bool keywordLine = false;
    std::size_t lastEnd = 0;
    for (int guard = 0; guard <= static_cast<int>(line.size()) + 1; ++guard) {
        Token kind = Token::EndOfInput;
        try {
            kind = scanner.next();
        } catch (const CPUException&) {
            // An error that gets no further than the last token ends the loop, which could
            // otherwise add the same span again. The first round is exempt, as lastEnd is still 0
            // there.
            if (scanner.end() <= lastEnd && guard > 0) break;
            lastEnd = scanner.end();
            spans.push_back({scanner.start(), scanner.end() - scanner.start(), AwlColor::Bad});
            continue;
        }
        lastEnd = scanner.end();
        if (kind == Token::EndOfInput) break;
        const std::size_t start = scanner.start();
        const std::size_t length = scanner.end() - start;
        AwlColor color = AwlColor::Operand;
        switch (kind) {
        case Token::Newline:
            continue;
        case Token::Comment:
            color = AwlColor::Comment;
            break;
        case Token::Word:
            if (keywordLine)
                color = AwlColor::Keyword;
            else if (first)
                color = AwlColor::Mnemonic;
            else
                color =
                    isConstant(line.substr(start, length)) ? AwlColor::Constant : AwlColor::Operand;
            break;
        case Token::Colon:
            color = keywordLine ? AwlColor::Keyword : AwlColor::Operand;
            break;
        default: // blocks, BEGIN, NETWORK, TITLE: the line is the program's frame
            color = AwlColor::Keyword;
            keywordLine = true;
            break;
        }
        // Bad bytes skip this, so the word after them can still be the mnemonic.
        first = false;
        spans.push_back({start, length, color});
    }
    return spans;
}

} // namespace zok
