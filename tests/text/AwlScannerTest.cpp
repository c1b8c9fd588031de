/*
 * Runs the scanner over in-memory text and compares tokens, their texts and the running line count
 * with written-out expectations. scanAll collects tokens until the end of input; scanError wraps
 * it and turns an exception into its message, so accepted and rejected input are both checked by
 * plain equality. Two tables feed these helpers, one with token lists and one with error messages.
 * The tests at the end build their inputs in code because they are too regular or too long for a
 * table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CPUException.h"
#include "text/AwlScanner.h"
#include "text/Reader.h"

namespace zok {
namespace {

using T = Token;

struct Scanned {
    Token token;
    std::string text;
    int line;
    // Compares all three members, so one vector comparison checks token, text and line together.
    bool operator==(const Scanned&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Scanned. The token appears as its number, so a failed word reads like {264, "LD", 1}.
void PrintTo(const Scanned& s, std::ostream* os) {
    *os << "{" << static_cast<int>(s.token) << ", \"" << s.text << "\", " << s.line << "}";
}

// Every token up to the end, with its text and the line count right after it.
std::vector<Scanned> scanAll(const std::string& input) {
    // Declared before the scanner built on it, so it is destroyed after the scanner.
    StringRead reader(input);
    AwlScanner scanner(reader);
    std::vector<Scanned> out;
    // Text and line are read before the next call to next(), while they still belong to the token
    // just returned. The end itself is not recorded, so empty input gives an empty vector.
    for (Token t = scanner.next(); t != T::EndOfInput; t = scanner.next())
        out.push_back({t, scanner.text(), scanner.line()});
    return out;
}

// Tokens found before the error are thrown away; a case that needs them belongs in the token
// table.
std::string scanError(const std::string& input) {
    try {
        scanAll(input);
    } catch (const CPUException& e) {
        return e.message();
    }
    // Differs from every expected message, so input that is wrongly accepted fails the comparison
    // with a readable text.
    return "(no error)";
}

// Builds the whole message, so the cases check its wording along with the line and the character.
// The line is the one the character stands on, counted from 1; the character is given in UTF-8 and
// is empty for a NUL byte.
std::string unexpected(int line, const std::string& what) {
    return "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile " +
           std::to_string(line) + " aufgetreten: " + what;
}

// Pins the numbers themselves, because code that knows the tokens only by number would not notice
// a shifted enumerator.
TEST(AwlScanner, TokenCodesAreTheParsersCodes) {
    EXPECT_EQ(static_cast<int>(T::EndOfInput), 0);
    EXPECT_EQ(static_cast<int>(T::OrganizationBlock), 257);
    EXPECT_EQ(static_cast<int>(T::Network), 263);
    EXPECT_EQ(static_cast<int>(T::Word), 264);
    EXPECT_EQ(static_cast<int>(T::Title), 269);
}

// The line count is 1 before anything is read. Asking again after the end must give the end again,
// with no text and no change of line.
TEST(AwlScanner, EmptyInputEndsAtOnceAndStaysEnded) {
    StringRead reader("");
    AwlScanner scanner(reader);
    EXPECT_EQ(scanner.line(), 1);
    EXPECT_EQ(scanner.next(), T::EndOfInput);
    EXPECT_EQ(scanner.next(), T::EndOfInput);
    EXPECT_EQ(scanner.text(), "");
    EXPECT_EQ(scanner.line(), 1);
}

// The input is a std::string because some cases contain NUL bytes. The name becomes part of the
// test name, so it must be unique in the table and made of letters, digits or underscores.
struct TokenCase {
    const char* name;
    std::string input;
    std::vector<Scanned> expected;
};

class AwlScannerTokens : public ::testing::TestWithParam<TokenCase> {};

// Compares the complete lists, so a missing or surplus token fails as well as a wrong one.
TEST_P(AwlScannerTokens, Scan) {
    EXPECT_EQ(scanAll(GetParam().input), GetParam().expected);
}

// Only line feeds raise the expected line: the run "\n\r\n\r\r" after "a" holds two, so the count
// goes from 1 to 3. Inputs with NUL bytes need an explicit length, since construction from a plain
// literal stops at the first NUL. In nulInComment the 16 is 7 for the comment line with its line
// feed, 6 for "TITLE=" and 3 for the title's text.
INSTANTIATE_TEST_SUITE_P(
    Rules, AwlScannerTokens,
    ::testing::Values(
        TokenCase{"instruction",
                  "LD E0.0\n",
                  {{T::Word, "LD", 1}, {T::Word, "E0.0", 1}, {T::Newline, "\n", 2}}},
        TokenCase{"keywords",
                  "ORGANIZATION_BLOCK END_ORGANIZATION_BLOCK SUBROUTINE_BLOCK END_SUBROUTINE_BLOCK "
                  "INTERRUPT_BLOCK END_INTERRUPT_BLOCK NETWORK BEGIN",
                  {{T::OrganizationBlock, "ORGANIZATION_BLOCK", 1},
                   {T::EndOrganizationBlock, "END_ORGANIZATION_BLOCK", 1},
                   {T::SubroutineBlock, "SUBROUTINE_BLOCK", 1},
                   {T::EndSubroutineBlock, "END_SUBROUTINE_BLOCK", 1},
                   {T::InterruptBlock, "INTERRUPT_BLOCK", 1},
                   {T::EndInterruptBlock, "END_INTERRUPT_BLOCK", 1},
                   {T::Network, "NETWORK", 1},
                   {T::Begin, "BEGIN", 1}}},
        // Keywords only as whole tokens, and case-sensitive.
        TokenCase{"keywordPrefixes",
                  "NETWORK1 BEGINX END_ORGANIZATION_BLOCKS begin Network",
                  {{T::Word, "NETWORK1", 1},
                   {T::Word, "BEGINX", 1},
                   {T::Word, "END_ORGANIZATION_BLOCKS", 1},
                   {T::Word, "begin", 1},
                   {T::Word, "Network", 1}}},
        TokenCase{"blockHeader",
                  "ORGANIZATION_BLOCK MAIN:OB1\n",
                  {{T::OrganizationBlock, "ORGANIZATION_BLOCK", 1},
                   {T::Word, "MAIN", 1},
                   {T::Colon, ":", 1},
                   {T::Word, "OB1", 1},
                   {T::Newline, "\n", 2}}},
        TokenCase{"networkTitle",
                  "NETWORK 3 //Start\n",
                  {{T::Network, "NETWORK", 1},
                   {T::Word, "3", 1},
                   {T::Comment, "Start", 1},
                   {T::Newline, "\n", 2}}},
        TokenCase{"wordCharacters",
                  "aZ09_#*+-.<=> LDW>= 16#FF +100 -5 =",
                  {{T::Word, "aZ09_#*+-.<=>", 1},
                   {T::Word, "LDW>=", 1},
                   {T::Word, "16#FF", 1},
                   {T::Word, "+100", 1},
                   {T::Word, "-5", 1},
                   {T::Word, "=", 1}}},
        // A slash only leads a word; inside one it starts the next.
        TokenCase{"slash",
                  "/I /R a/b",
                  {{T::Word, "/I", 1}, {T::Word, "/R", 1}, {T::Word, "a", 1}, {T::Word, "/b", 1}}},
        TokenCase{"commentAfterWord", "a//b", {{T::Word, "a", 1}, {T::Comment, "b", 1}}},
        TokenCase{"commentAtEnd", "// no line feed", {{T::Comment, " no line feed", 1}}},
        TokenCase{"commentKeepsEverything",
                  "//  x, ; ?!\t\"\r\n",
                  {{T::Comment, "  x, ; ?!\t\"\r", 1}, {T::Newline, "\n", 2}}},
        TokenCase{"title",
                  "TITLE=Hauptprogramm\n",
                  {{T::Title, "Hauptprogramm", 1}, {T::Newline, "\n", 2}}},
        TokenCase{"emptyTitle", "TITLE=\n", {{T::Title, "", 1}, {T::Newline, "\n", 2}}},
        TokenCase{"titleWithBlanks",
                  "TITLE=Ein Titel, mit // allem",
                  {{T::Title, "Ein Titel, mit // allem", 1}}},
        TokenCase{"titleSpacedIsWords",
                  "TITLE = x",
                  {{T::Word, "TITLE", 1}, {T::Word, "=", 1}, {T::Word, "x", 1}}},
        TokenCase{"blanksAndTabs", " \t LD\t\tE0.0  ", {{T::Word, "LD", 1}, {T::Word, "E0.0", 1}}},
        // One token for a whole run of line breaks; carriage returns do not count as lines.
        TokenCase{"lineBreakRun",
                  "a\n\r\n\r\rb\n",
                  {{T::Word, "a", 1},
                   {T::Newline, "\n\r\n\r\r", 3},
                   {T::Word, "b", 3},
                   {T::Newline, "\n", 4}}},
        TokenCase{"threeLineBreaks", "\n\n\n", {{T::Newline, "\n\n\n", 4}}},
        TokenCase{
            "blankLineSplitsTheRun", "\n  \n", {{T::Newline, "\n", 2}, {T::Newline, "\n", 3}}},
        // An editor's byte-order mark before everything else is no token.
        TokenCase{"byteOrderMark", "\xEF\xBB\xBFLD\n", {{T::Word, "LD", 1}, {T::Newline, "\n", 2}}},
        TokenCase{"byteOrderMarkAlone", "\xEF\xBB\xBF", {}},
        TokenCase{"byteOrderMarkBeforeALineBreak", "\xEF\xBB\xBF\n\n", {{T::Newline, "\n\n", 3}}},
        // NUL bytes in a comment or a title are kept, however many there are.
        TokenCase{"nulInComment",
                  std::string("//a\0\0b\nTITLE=\0c\0", 16),
                  {{T::Comment, std::string("a\0\0b", 4), 1},
                   {T::Newline, "\n", 2},
                   {T::Title, std::string("\0c\0", 3), 2}}},
        TokenCase{"umlautInComment",
                  "//Zähler \xE4\xF6\xFC\n",
                  {{T::Comment, "Zähler \xE4\xF6\xFC", 1}, {T::Newline, "\n", 2}}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The message is the complete expected text as built by unexpected(), not a fragment to search
// for.
struct ErrorCase {
    const char* name;
    std::string input;
    std::string message;
};

class AwlScannerErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(AwlScannerErrors, Raise) {
    EXPECT_EQ(scanError(GetParam().input), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Unexpected, AwlScannerErrors,
    ::testing::Values(
        ErrorCase{"comma", "LD E0.0\nMOVW VW0, VW2\n", unexpected(2, ",")},
        ErrorCase{"lonelySlash", "\n\n/ I", unexpected(3, "/")},
        ErrorCase{"semicolon", "a;", unexpected(1, ";")},
        ErrorCase{"nulByte", std::string("LD E0\0", 6), unexpected(1, "")},
        ErrorCase{"controlByte", "\x01", unexpected(1, "\x01")},
        // Messages are UTF-8: a single-byte umlaut shows as the character it stands for ...
        ErrorCase{"latin1Umlaut", "LD E\xE4", unexpected(1, "ä")},
        // ... and a UTF-8 one as itself, not as its first byte.
        ErrorCase{"utf8Umlaut", "\nMOVW Zähler", unexpected(2, "ä")},
        ErrorCase{"highByte", "\xFF", unexpected(1, "ÿ")},
        // The Western code page, not Latin-1, below 0xA0; its five unused bytes keep their code.
        ErrorCase{"westernEuro", "LD E\x80", unexpected(1, "€")},
        ErrorCase{"westernQuote", "LD E\x84", unexpected(1, "„")},
        ErrorCase{"westernUnused", "LD E\x81", unexpected(1, "\xC2\x81")},
        // A byte-order mark anywhere but at the start is a character like any other.
        ErrorCase{"laterByteOrderMark", "LD\n\xEF\xBB\xBF", unexpected(2, "\xEF\xBB\xBF")},
        ErrorCase{"secondByteOrderMark", "\xEF\xBB\xBF\xEF\xBB\xBF", unexpected(1, "\xEF\xBB\xBF")},
        ErrorCase{"halfByteOrderMark", "\xEF\xBB", unexpected(1, "ï")}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The leading "x" puts each character directly behind a word, so the test also shows that the word
// ends there and does not swallow it.
TEST(AwlScanner, EveryPunctuationOutsideTheWordCharactersIsUnexpected) {
    // Left out are # * + - . < = > and _, which belong to words, the colon, which is a token of
    // its own, and the slash, which can lead a word.
    for (const char c : std::string("!\"$%&'(),;?@[\\]^`{|}~")) {
        // Adds the current character to any failure message from this round of the loop.
        SCOPED_TRACE(std::string(1, c));
        EXPECT_EQ(scanError(std::string("x") + c), unexpected(1, std::string(1, c)));
    }
}

// Covers a comment, a word and a run of line breaks, each tens of thousands of characters long, in
// one input.
TEST(AwlScanner, LongTokensGrowTheBuffer) {
    const std::string comment(100000, 'x');
    const auto tokens =
        scanAll("//" + comment + "\nW" + std::string(40000, 'y') + std::string(100000, '\n'));
    // Stops the test here on a wrong count, since the lines below index into the vector. The four
    // tokens are the comment, its line feed, the word and the final run.
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].text, comment);
    EXPECT_EQ(tokens[2].text.size(), 40001u);
    EXPECT_EQ(tokens[3].token, T::Newline);
    // Starts at 1, plus one line feed after the comment, plus 100000 in the run.
    EXPECT_EQ(tokens[3].line, 100002);

    // Each NUL byte looks like the buffer's end to the skeleton; a run of them is no slower.
    const std::string zeros(100000, '\0');
    // The std::string carries its length along, so the NUL bytes reach the scanner instead of
    // ending the input.
    const auto zeroComment = scanAll("//" + zeros);
    ASSERT_EQ(zeroComment.size(), 1u);
    EXPECT_EQ(zeroComment[0].text, zeros);
}

} // namespace
} // namespace zok
