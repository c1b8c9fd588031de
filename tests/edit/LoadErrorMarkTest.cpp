/*
 * Checks that a program that does not load gets one error whose range covers the text at fault.
 * Each case carries its expected range inside the program; unmark() cuts the marks out and
 * remembers their offsets, the document loads the remaining text, and the range, message and
 * diagnostics are compared. Messages are looked up through the catalog key, which keeps the table
 * free of translated wording. The tests after the table cover the line number in the message, the
 * hint line and input of arbitrary bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CPUException.h"
#include "edit/Diagnostics.h"
#include "edit/ProgramDocument.h"

namespace zok::edit {
namespace {

// A program with the expected mark written into it as « and »; « » marks an empty range.
struct MarkCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // GoogleTest accepts there.
    const char* name;
    const char* key; // the catalog key of the error
    // Where a word is missing, the empty range stands right behind the word before it, as in "LD«»
    // ". In an empty program it stands at offset 0.
    std::string program;
};

// The program without its marks. start and end are byte offsets into this text, with end
// exclusive.
struct Marked {
    std::string text;
    std::size_t start = 0;
    std::size_t end = 0;
};

Marked unmark(const std::string& program) {
    Marked m;
    // The opening mark must go before the closing one is searched, or end would be too large by
    // the two bytes of «. For "«BEGIN»" that gives start 0 and end 5. Both marks must be present:
    // if one is missing, find() returns npos and erase() throws.
    m.start = program.find("«");
    m.text = program;
    m.text.erase(m.start, std::string("«").size());
    m.end = m.text.find("»");
    m.text.erase(m.end, std::string("»").size());
    return m;
}

// The body starts on the fourth line and needs no line break at its end, since one is added here.
std::string ob(const std::string& body) {
    return "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\n" + body + "\nEND_ORGANIZATION_BLOCK\n";
}

class LoadErrorMark : public testing::TestWithParam<MarkCase> {};

TEST_P(LoadErrorMark, StandsOnTheTokenThatCausedIt) {
    const MarkCase& c = GetParam();
    const Marked m = unmark(c.program);
    const ProgramDocument document(m.text);
    // Without this stop, a program that loads after all would have its absent error dereferenced
    // on the next line.
    ASSERT_TRUE(document.loadError()) << c.program;
    const LoadError& error = *document.loadError();
    const std::string key = translate(c.key);
    // Placeholders are filled in by the time the message exists, so only the text before the first
    // % is compared. If there is none, find() returns npos and substr() keeps the whole string.
    const std::string expected = key.substr(0, key.find('%'));
    EXPECT_NE(error.message.find(expected), std::string::npos) << error.message;
    EXPECT_EQ(m.text.substr(error.start, error.end - error.start),
              m.text.substr(m.start, m.end - m.start))
        << error.message;
    // Equal text is not enough: two empty ranges match wherever they stand, and the same word may
    // occur twice.
    EXPECT_EQ(error.start, m.start) << error.message;
    const auto diagnostics = programDiagnostics(document);
    // The load error stands alone, with no warnings beside it.
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0].severity, Severity::Error);
}

// One case per kind of load error in the message catalog.
const MarkCase markCases[] = {
    {"NoBlockAtAll", "ORGANIZATION_BLOCK expected", "«»"},
    {"TextBeforeTheBlock", "ORGANIZATION_BLOCK expected", "«BEGIN»\n"},
    {"BlockName", "Parse-error(%d):%s", "ORGANIZATION_BLOCK«»\nBEGIN\n"},
    {"Colon", "Parse-error(%d):%s", "ORGANIZATION_BLOCK MAIN «OB1»\n"},
    {"NameAfterColon", "Parse-error(%d):%s", "ORGANIZATION_BLOCK MAIN:«»\n"},
    {"BeginMissing", "Parse-error(%d):%s", "ORGANIZATION_BLOCK MAIN:OB1\n«NETWORK» 1\n"},
    {"NetworkId", "Parse-error(%d):%s",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK«»\nEND_ORGANIZATION_BLOCK\n"},
    {"NetworkIdNoNumber", "Parse-error(%d):%s",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK «x1»\nEND_ORGANIZATION_BLOCK\n"},
    {"EndBlock", "Parse-error(%d):%s",
     "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD E0.0\n«END_SUBROUTINE_BLOCK»\n"},
    {"NewlineAfterFourWords", "Parse-error(%d):%s", ob("LD E0.0\nBMB VB0 VB10 3 «VB20»")},
    {"UnexpectedCharacter", "Unexpected text(%d):%s", ob("LD E0.0«,»")},
    {"UnexpectedUtf8Character", "Unexpected text(%d):%s", ob("LD «ä»")},
    {"StandsAlone", "to many commands in the network", ob("LD E0.0\n«LBL» 1")},
    {"UnknownOperation", "Unknown Operation", ob("«LDX» E0.0")},
    {"OperandExpected", "Operand expected", ob("LD«» ")},
    {"SecondOperandExpected", "2nd Operand expected", ob("LD E0.0\nMOVB VB0«»")},
    {"ThirdOperandExpected", "3nd Operand expected", ob("LD E0.0\nBMB VB0 VB10«»")},
    {"NoOperandExpected", "no Operand expected", ob("LD E0.0\nNOT «E0.1»")},
    {"CannotReadBit", "Can't read a bit on parameter", ob("LD «VW0»")},
    {"CannotReadByte", "Can't read a byte on parameter", ob("LD E0.0\nMOVB «V0.0» VB1")},
    {"CannotReadWord", "Can't read a word on parameter", ob("LD E0.0\nMOVW «VB0» VW2")},
    {"CannotReadDword", "Can't read a dword on parameter", ob("LD E0.0\nMOVD «VW0» VD4")},
    {"CannotWriteBit", "Can't write a bit on parameter", ob("LD E0.0\n= «VB0»")},
    {"CannotWriteByte", "Can't write a byte on parameter", ob("LD E0.0\nMOVB VB0 «5»")},
    {"CannotWriteWord", "Can't write a word on parameter", ob("LD E0.0\nMOVW VW0 «AEW0»")},
    {"CannotWriteDword", "Can't write a dword on parameter", ob("LD E0.0\nMOVD VD0 «VW4»")},
    {"TimerAsCoil", "Parametertype not possible", ob("LD E0.0\n= «T37»")},
    {"OnlyE", "Only E supported", ob("LDI «A0.0»")},
    {"OnlyNumber", "Only number possible", ob("JMP «VB0»")},
    {"SbrExpected", "SBR expected", ob("LD E0.0\nCALL «VB0»")},
    {"OnlyS", "Only S possible", ob("LSCR «M0.0»")},
    {"OnlyA", "Parametertype A only possible", ob("LD E0.0\n=I «M0.0»")},
    {"CounterExpected", "Counter expected", ob("LD E0.0\nZV «T37» 5")},
    {"TimerExpected", "Timer expected", ob("LD E0.0\nTON «Z1» 5")},
    {"TimerOfTonr", "Timer only supports TONR", ob("LD E0.0\nTON «T1» 5")},
    {"TimerOfTon", "Timer only supports TON", ob("LD E0.0\nTONR «T37» 5")},
    {"UnknownParameterType", "Unknown Parameter Type", ob("LD «X0.0»")},
    {"SyntaxErrorInNumber", "Syntax error in number", ob("LD E0.0\nMOVB «12x» VB0")},
    {"WrongBase", "Wrong base", ob("LD E0.0\nMOVB «40#1» VB0")},
    {"AddressExpected", "Address expected", ob("LD «E»")},
    {"BitAddressMissing", "Bit Address missing", ob("LD «E0»")},
    {"BitnumberOutOfRange", "Bitnumber out of range", ob("LD «E0.8»")},
    {"TimerNotPresent", "Timer not present", ob("LD «T500»")},
    {"CounterNotPresent", "Counter not present", ob("LD «Z900»")},
    {"ConstantOutOfRange", "Constant out of range", ob("LD E0.0\nMOVB «300» VB0")},
    {"SecondOperandOfTheBoxAtFault", "Can't read a word on parameter",
     ob("LD E0.0\nTON T37 «V0.0»")},
    {"MarkInALaterLineAfterCrLf", "Unknown Operation",
     "ORGANIZATION_BLOCK MAIN:OB1\r\nBEGIN\r\nNETWORK 1\r\nLD E0.0\r\n«XY» E0.1\r\n"},
};

// Each row becomes a test of its own, so one wrong mark does not hide the others.
INSTANTIATE_TEST_SUITE_P(Catalog, LoadErrorMark, testing::ValuesIn(markCases),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(LoadErrorMark, TheTextKeepsItsOwnLineNumber) {
    // The message names the line of the next token, as the loader always did.
    const ProgramDocument document(ob("LD E0.0\nMOVB VB0\n"));
    ASSERT_TRUE(document.loadError());
    EXPECT_EQ(document.loadError()->message,
              "Fehler beim einlesen nahe Zeile 7: Es wird ein zweiter Parameter erwartet");
    EXPECT_EQ(document.lines().lineOf(document.loadError()->start), 4);
}

TEST(LoadErrorMark, HintLineFollowsTheTextAsCheckPrintsIt) {
    const ProgramDocument document(ob("LD E0.0\nTON T1 5"));
    ASSERT_TRUE(document.loadError());
    // The hint is part of the same message string, after a line break and two blanks.
    EXPECT_NE(document.loadError()->message.find("\n  Hinweis: TON nimmt die Timer"),
              std::string::npos);
}

} // namespace
} // namespace zok::edit

namespace zok::edit {
namespace {

TEST(LoadErrorMark, AnyBytesGetAPlacedError) {
    // The first case gives its length, because a string built from the bare literal would end at
    // the first zero byte. The last one hides a broken UTF-8 sequence in a comment and puts the
    // offending comma behind 300000 blanks.
    const std::string cases[] = {
        std::string("\0\0\0", 3),
        "\xFF\xFE"
        "ORGANIZATION_BLOCK",
        "ORGANIZATION_BLOCK M:OB1\nBEGIN\nNETWORK 1\nLD E0.0 \xE4\n",
        "ORGANIZATION_BLOCK M:OB1\nBEGIN\nNETWORK 1\n// \xC3(\n" + std::string(300000, ' ') + ",",
    };
    for (const std::string& bytes : cases) {
        const ProgramDocument document(bytes);
        ASSERT_TRUE(document.loadError());
        // Here the exact place is left open. The range just has to be ordered and lie within the
        // text, so that cutting it out cannot go out of bounds.
        EXPECT_LE(document.loadError()->start, document.loadError()->end);
        EXPECT_LE(document.loadError()->end, bytes.size());
        // Even bytes that form no word must leave at least one token.
        EXPECT_FALSE(document.tokens().empty());
    }
}

} // namespace
} // namespace zok::edit
