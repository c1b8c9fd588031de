/*
 * Puts an editor's questions (hover, completion, definition, references, outline, formatting) to
 * one sample program and compares the answers with its known lines. A test turns a line and column
 * into an offset with at(), passes it to a query together with the document, and turns the
 * returned range back into text or a line number. The expectations are tied to the lines and
 * columns of the sample, so an edit there can shift them in several tests. Further tests cover the
 * reference pages behind the hover and the line index behind the positions.
 */
#include <gtest/gtest.h>

#include <string>

#include "edit/EditorQueries.h"
#include "edit/ProgramDocument.h"
#include "edit/ReferencePages.h"
#include "instructions/MnemonicTable.h"

namespace zok::edit {
namespace {

const std::string program = "ORGANIZATION_BLOCK MAIN:OB1\n" // 0
                            "BEGIN\n"                       // 1
                            "NETWORK 1 // Lampe\n"          // 2
                            "LD   E0.3\n"                   // 3
                            "JMP 4\n"                       // 4
                            "NETWORK 2\n"                   // 5
                            "LBL 4\n"                       // 6
                            "NETWORK 3\n"                   // 7
                            "LD E0.3\n"                     // 8
                            "CALL SBR_A\n"                  // 9
                            "= A0.2\n"                      // 10
                            "END_ORGANIZATION_BLOCK\n"      // 11
                            "SUBROUTINE_BLOCK SBR_A:SBR0\n" // 12
                            "BEGIN\n"                       // 13
                            "NETWORK 1\n"                   // 14
                            "LD\tE0.3\n"                    // 15
                            "MOVB  VB0 \t VB1\n"            // 16
                            "END_SUBROUTINE_BLOCK\n";       // 17

// The column counts bytes from the start of the line and is not checked against its length.
std::size_t at(const ProgramDocument& d, int line, std::size_t column) {
    return d.lines().lineStart(line) + column;
}

// The end of a range is exclusive, so an empty range yields "".
std::string textOf(const ProgramDocument& d, TextRange r) {
    return d.text().substr(r.start, r.end - r.start);
}

TEST(ReferencePages, DescribeEveryMnemonicOfTheTableInBothLanguages) {
    // The hover quotes the pages: a mnemonic they lack would have none.
    for (const Language language : {Language::German, Language::English}) {
        int count = 0;
        for (const MnemonicRow& row : mnemonicTable()) {
            EXPECT_NE(ReferencePages::builtIn(language).mnemonicRow(row.mnemonic), nullptr)
                << row.mnemonic;
            EXPECT_FALSE(mnemonicSummary(row.mnemonic, language).empty()) << row.mnemonic;
            ++count;
        }
        // Without the count, an empty table would pass the loop unnoticed. A mnemonic added to the
        // table needs this number raised.
        EXPECT_EQ(count, 162);
    }
}

// The hover quotes the pages of the document's language: German unless asked.
TEST(EditorQueries, HoverQuotesThePagesOfItsLanguage) {
    const struct {
        Language language;
        const char* ldRow;
        const char* variables; // the operand table, found by its section
    } cases[] = {
        {Language::German, "| `LD` | ein lesbares Bit | b ablegen | Kontakt |", "Variablen V"},
        {Language::English, "| `LD` | a readable bit | push b | contact |", "variables V"},
    };
    for (const auto& c : cases) {
        const ProgramDocument d(program, c.language);
        const auto mnemonic = hoverAt(d, at(d, 3, 1));
        ASSERT_TRUE(mnemonic);
        EXPECT_EQ(textOf(d, mnemonic->range), "LD");
        EXPECT_NE(mnemonic->markdown.find(c.ldRow), std::string::npos) << mnemonic->markdown;
        const auto input = hoverAt(d, at(d, 3, 7));
        ASSERT_TRUE(input);
        EXPECT_EQ(textOf(d, input->range), "E0.3");
        EXPECT_NE(input->markdown.find("Swt3"), std::string::npos) << input->markdown;
        // The hover must name the one switch that belongs to E0.3, not the range that covers the
        // whole input byte.
        EXPECT_EQ(input->markdown.find("Swt0..Swt7"), std::string::npos) << input->markdown;
        // Column 3 of "= A0.2" lies in the operand, whose bit 2 must lead to Led2.
        const auto led = hoverAt(d, at(d, 10, 3));
        ASSERT_TRUE(led);
        EXPECT_NE(led->markdown.find("Led2"), std::string::npos) << led->markdown;
        const auto variable = hoverAt(d, at(d, 16, 7));
        ASSERT_TRUE(variable);
        EXPECT_NE(variable->markdown.find(c.variables), std::string::npos) << variable->markdown;
        EXPECT_FALSE(hoverAt(d, at(d, 2, 12))); // a comment
    }
}

TEST(EditorQueries, CompletionOffersMnemonicsThenTheOperandsAreas) {
    const ProgramDocument d(program);
    const auto atStart = completionAt(d, at(d, 4, 0));
    const auto ld = std::find_if(atStart.begin(), atStart.end(),
                                 [](const CompletionItem& i) { return i.label == "LD"; });
    ASSERT_NE(ld, atStart.end());
    EXPECT_EQ(ld->detail, "ein lesbares Bit"); // the German page, as the window speaks
    EXPECT_EQ(ld->documentation, "b ablegen");
    // The two parts of the sum are kept apart: 162 is the size of the mnemonic table, which the
    // reference page test also counts.
    EXPECT_EQ(atStart.size(), 162u + 9u);
    const auto labels = [](const std::vector<CompletionItem>& items) {
        std::string all;
        for (const auto& i : items)
            all += i.label + " ";
        return all;
    };
    // After "=": writable bits that are no timer or counter; after MOVB's first: bytes.
    const ProgramDocument coil(program.substr(0, program.find("= A0.2") + 2));
    // The shortened text ends right after "= ", with no operand and no closing line, so completion
    // has to work on an unfinished program.
    EXPECT_EQ(labels(completionAt(coil, coil.text().size())), "E A M V S SM ");
    // Column 6 is where VB0 begins. The operand already standing there does not narrow the list.
    EXPECT_EQ(labels(completionAt(d, at(d, 16, 6))), "EB AB MB VB SB SMB AC ");
    EXPECT_TRUE(completionAt(d, at(d, 2, 14)).empty()); // in a comment
}

TEST(EditorQueries, DefinitionAndReferences) {
    const ProgramDocument d(program);
    const auto sub = definitionAt(d, at(d, 9, 6));
    ASSERT_TRUE(sub);
    EXPECT_EQ(textOf(d, *sub), "SBR_A");
    EXPECT_EQ(d.lines().lineOf(sub->start), 12);
    const auto label = definitionAt(d, at(d, 4, 4));
    ASSERT_TRUE(label);
    // Asked on the number behind JMP, the range covers the whole label instruction, not just its
    // number.
    EXPECT_EQ(textOf(d, *label), "LBL 4");
    const auto uses = referencesAt(d, at(d, 8, 4));
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(d.lines().lineOf(uses[0].start), 3);
    EXPECT_EQ(d.lines().lineOf(uses[2].start), 15);
    EXPECT_TRUE(referencesAt(d, at(d, 4, 4)).empty()); // a label is no operand
}

TEST(EditorQueries, OutlineHoldsBlocksWithTheirNetworks) {
    const ProgramDocument d(program);
    const auto outline = documentOutline(d);
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].name, "MAIN");
    ASSERT_EQ(outline[0].children.size(), 3u);
    EXPECT_EQ(outline[0].children[0].name, "NETWORK 1");
    // The comment behind the network's number becomes the detail of its outline entry.
    EXPECT_EQ(outline[0].children[0].detail, "Lampe");
    EXPECT_EQ(d.lines().lineOf(outline[0].children[2].range.end), 10);
    EXPECT_EQ(outline[1].name, "SBR_A");
    EXPECT_EQ(d.lines().lineOf(outline[1].range.end), 17);
}

TEST(EditorQueries, FormattingPutsOneBlankBetweenTheWords) {
    const ProgramDocument d(program);
    const auto formatted = formattedText(d);
    ASSERT_TRUE(formatted);
    std::string expected = program;
    // The lengths 9, 7 and 15 are those of the old texts, with a tab counted as one character.
    expected.replace(expected.find("LD   E0.3"), 9, "LD E0.3");
    expected.replace(expected.find("LD\tE0.3"), 7, "LD E0.3");
    expected.replace(expected.find("MOVB  VB0 \t VB1"), 15, "MOVB VB0 VB1");
    EXPECT_EQ(*formatted, expected);
    const ProgramDocument again(*formatted);
    // A text that is already in shape gives no result instead of an equal copy.
    EXPECT_FALSE(formattedText(again));
    // CR LF stays, and so does a line the scanner refuses.
    const ProgramDocument crlf("ORGANIZATION_BLOCK M:OB1\r\nBEGIN\r\nNETWORK 1\r\nLD  E0.0\r\n"
                               "U  E0.1 ,\r\nEND_ORGANIZATION_BLOCK\r\n");
    // value_or turns a missing result into a failed comparison. The two blanks after LD shrink to
    // one, while the line with the stray comma keeps its own.
    EXPECT_EQ(formattedText(crlf).value_or(""),
              "ORGANIZATION_BLOCK M:OB1\r\nBEGIN\r\nNETWORK 1\r\nLD E0.0\r\n"
              "U  E0.1 ,\r\nEND_ORGANIZATION_BLOCK\r\n");
}

TEST(LineIndex, CountsUtf16UnitsAndClampsPastTheEnd) {
    // Byte offsets: a at 0, ä at 1 and 2, the emoji at 3 to 6, x at 7, CR LF at 8 and 9, the
    // invalid byte at 10 and y at 11.
    const std::string text = "a\xC3\xA4\xF0\x9F\x98\x80x\r\n\xFFy";
    const LineIndex lines(text);
    EXPECT_EQ(lines.lineCount(), 2);
    // Offset 3 follows three bytes but only two UTF-16 units.
    EXPECT_EQ(lines.placeOf(3).utf16Column, 2u); // after a and ä
    EXPECT_EQ(lines.placeOf(7).utf16Column, 4u); // the emoji counts two
    EXPECT_EQ(lines.offsetOf(0, 4), 7u);
    EXPECT_EQ(lines.offsetOf(0, 99), 8u); // the line's end, before CR LF
    EXPECT_EQ(lines.offsetOf(1, 1), 11u); // an invalid byte counts one
    // A line past the last one gives the end of the text.
    EXPECT_EQ(lines.offsetOf(7, 0), text.size());
}

} // namespace
} // namespace zok::edit
