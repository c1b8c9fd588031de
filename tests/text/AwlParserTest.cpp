#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Program.h"
#include "instructions/Operation.h"
#include "text/AwlParser.h"
#include "text/ProgramLoader.h"
#include "text/Reader.h"

namespace zok {
namespace {

const std::string ob = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"; // lines 1 and 2
const std::string endOb = "END_ORGANIZATION_BLOCK\n";
const std::string noBlock = "ORGANIZATION_BLOCK als nächstes Schlüsselwort erwartet";
// This message comes without the line prefix, so the error table compares it bare instead of
// passing it through parseError().
const std::string alone = "Die verwendete Operation darf nur alleine in einem Netzwerk stehen";

std::string parseError(int line, const std::string& text) {
    return "Fehler beim einlesen nahe Zeile " + std::to_string(line) + ": " + text;
}

// Turns the outcome of a load into a string, so a test can compare it in one step. Only
// CPUException is caught; an exception of another type leaves this function and fails the test.
std::string loadError(CPU& cpu, const std::string& text) {
    try {
        loadProgramText(cpu, text);
    } catch (const CPUException& e) {
        return e.message();
    }
    // Differs from every expected error text, so an input that loads by mistake shows up as a
    // mismatch.
    return "(loaded)";
}

// Follows the next links from the head, so the result is in execution-chain order and can be
// compared with the order of the source lines. A network without instructions gives an empty
// vector.
std::vector<std::string> mnemonics(const Network& network) {
    std::vector<std::string> out;
    for (auto* node = network.instructions.get(); node; node = node->next.get())
        out.emplace_back(node->operation->mnemonic());
    return out;
}

TEST(AwlParser, MinimalProgramIsOneBareOrganizationBlock) {
    CPU cpu;
    loadProgramText(cpu, "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nEND_ORGANIZATION_BLOCK\n");
    const Block* block = cpu.program.get();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->kind, OrganizationBlock);
    EXPECT_EQ(block->name, "MAIN");
    EXPECT_EQ(block->address, "OB1");
    // Parts the text does not give must test false, and a block without networks has a null chain,
    // so code that walks a program has to expect both.
    EXPECT_FALSE(block->title);
    EXPECT_FALSE(block->comment);
    EXPECT_EQ(block->networks, nullptr);
    EXPECT_EQ(block->next, nullptr);
}

// One text mixes the three block kinds, repeated network numbers, an empty network and uneven
// blanks. The subroutine stands first to show that blocks keep the order of the text and the
// organization block is not moved to the front.
TEST(AwlParser, BuildsBlocksNetworksAndTextsInFileOrder) {
    CPU cpu;
    loadProgramText(cpu, "SUBROUTINE_BLOCK SBR0:SBR0\n"
                         "BEGIN\n"
                         "NETWORK 1\n"
                         "END_SUBROUTINE_BLOCK\n"
                         "\n\n"
                         "ORGANIZATION_BLOCK MAIN:OB1\n"
                         "TITLE=Haupt programm\n"
                         "//erste Zeile\n"
                         "//\n"
                         "//dritte Zeile\n"
                         "BEGIN\n"
                         "NETWORK 7 //Start der Anlage\n"
                         "// Kommentar 1\n"
                         "//Kommentar 2\n"
                         "LD E0.0\n"
                         "\tU   E0.1  \n"
                         "= A0.0\n"
                         "NETWORK 0007\n"
                         "NETWORK 2147483647\n"
                         "CALL SBR0\n"
                         "END_ORGANIZATION_BLOCK\n"
                         "INTERRUPT_BLOCK INT_0:INT0\n"
                         "BEGIN\n"
                         "END_INTERRUPT_BLOCK\n");
    const Block* sbr = cpu.program.get();
    ASSERT_NE(sbr, nullptr);
    EXPECT_EQ(sbr->kind, SubroutineBlock);
    ASSERT_NE(sbr->networks, nullptr);
    EXPECT_EQ(sbr->networks->number, 1);
    EXPECT_EQ(sbr->networks->instructions, nullptr);

    const Block* main = sbr->next.get();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->kind, OrganizationBlock);
    EXPECT_EQ(main->title, "Haupt programm");
    // The comment lines are joined with a line break between them and none at the end. The bare
    // "//" adds an empty line, hence the two breaks in a row.
    EXPECT_EQ(main->comment, "erste Zeile\n\ndritte Zeile");
    const Network* n1 = main->networks.get();
    ASSERT_NE(n1, nullptr);
    EXPECT_EQ(n1->number, 7);
    EXPECT_EQ(n1->title, "Start der Anlage");
    // Text after "//" is kept as it stands, including the leading blank of the first line. The
    // comment on the NETWORK line itself became the title and is not repeated here.
    EXPECT_EQ(n1->comment, " Kommentar 1\nKommentar 2");
    // The tab, the run of blanks and the trailing blanks around "U E0.1" only separate words; they
    // neither end the network nor add an operand.
    EXPECT_EQ(mnemonics(*n1), (std::vector<std::string>{"LD", "U", "="}));
    const Network* n2 = n1->next.get();
    ASSERT_NE(n2, nullptr);
    // "0007" is read as 7, the number the network before it already has: numbers need not be
    // unique, and order comes from the chain alone.
    EXPECT_EQ(n2->number, 7);
    EXPECT_FALSE(n2->title);
    EXPECT_FALSE(n2->comment);
    EXPECT_EQ(n2->instructions, nullptr);
    const Network* n3 = n2->next.get();
    ASSERT_NE(n3, nullptr);
    // The greatest number accepted; the networkIdOverInt case below shows that one more is
    // refused.
    EXPECT_EQ(n3->number, 2147483647);
    EXPECT_EQ(mnemonics(*n3), std::vector<std::string>{"CALL"});
    EXPECT_EQ(n3->next, nullptr);

    const Block* irq = main->next.get();
    ASSERT_NE(irq, nullptr);
    EXPECT_EQ(irq->kind, InterruptBlock);
    EXPECT_EQ(irq->name, "INT_0");
    EXPECT_EQ(irq->address, "INT0");
    EXPECT_EQ(irq->next, nullptr);

    // Totals over the whole chain: networks 1 + 3 + 0 over the three blocks, instructions 3 in the
    // first network of MAIN plus the CALL.
    const ProgramCounts counts = countProgram(cpu.program.get());
    EXPECT_EQ(counts.blocks, 3u);
    EXPECT_EQ(counts.networks, 4u);
    EXPECT_EQ(counts.instructions, 4u);
}

TEST(AwlParser, StandAloneOperationsMayFillANetworkAlone) {
    CPU cpu;
    // LBL and SCRE each have a network to themselves, which the stand-alone rule permits. The
    // labelAndMore and moreAndSegmentEnd cases cover the refusals.
    loadProgramText(cpu, ob + "NETWORK 1\nLBL 1\nNETWORK 2\nSCRE\nNETWORK 3\nU E0.0\n" + endOb);
    EXPECT_EQ(countProgram(cpu.program.get()).instructions, 3u);
}

TEST(AwlParser, TrailingBlanksAfterTheLastLineBreakAreHarmless) {
    CPU cpu;
    // No line break follows the blanks. With one, as in the blankLineAtEnd case, the parser meets
    // a line break where it wants a block keyword and fails.
    loadProgramText(cpu, ob + endOb + "  \t");
    EXPECT_NE(cpu.program, nullptr);
}

TEST(AwlParser, CarriageReturnsOfACrLfFileAreNotPartOfTheTexts) {
    const auto path = std::filesystem::temp_directory_path() / "zok-parser-crlf.awl";
    // Binary mode keeps each CR LF as written. The stream is a temporary, so the file is flushed
    // and closed at the end of this statement, before the loop reads it.
    std::ofstream(path, std::ios::binary)
        << "ORGANIZATION_BLOCK MAIN:OB1\r\nTITLE=Titel\r\n//Kommentar\r\nBEGIN\r\n"
           "NETWORK 1 //Netz\r\nLD E0.0\r\n= A0.0\r\nEND_ORGANIZATION_BLOCK\r\n";
    // The first pass hands the bytes over as text, the second lets the loader open the file, so
    // both ways in must drop the carriage returns.
    for (int viaFile = 0; viaFile < 2; ++viaFile) {
        CPU cpu;
        if (viaFile) {
            loadProgramFile(cpu, path.string());
        } else {
            std::ifstream in(path, std::ios::binary);
            // istreambuf_iterator copies every byte, white space included, so the carriage returns
            // do reach the parser.
            loadProgramText(cpu, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        ASSERT_NE(cpu.program, nullptr);
        EXPECT_EQ(cpu.program->title, "Titel");
        EXPECT_EQ(cpu.program->comment, "Kommentar");
        EXPECT_EQ(cpu.program->networks->title, "Netz");
        EXPECT_EQ(countProgram(cpu.program.get()).instructions, 2u);
    }
    std::filesystem::remove(path);
}

struct ErrorCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    std::string input;
    // The complete expected message, with the line prefix where the error carries one.
    std::string message;
};

class AwlParserErrors : public ::testing::TestWithParam<ErrorCase> {};

// Each failure must leave the program loaded before exactly as it was.
TEST_P(AwlParserErrors, RaiseAndKeepThePreviousProgram) {
    CPU cpu;
    loadProgramText(cpu, ob + "NETWORK 1\nLD E0.0\n= A0.0\n" + endOb);
    // Raw pointers are kept to compare identity: an equal program built anew would not pass, only
    // the very same objects.
    const Block* before = cpu.program.get();
    const Operation* firstOp = before->networks->instructions->operation.get();

    EXPECT_EQ(loadError(cpu, GetParam().input), GetParam().message);

    // Has to stop the test on failure, because the checks below read through a pointer that would
    // dangle if the program had been replaced.
    ASSERT_EQ(cpu.program.get(), before);
    EXPECT_EQ(before->next, nullptr);
    EXPECT_EQ(before->networks->instructions->operation.get(), firstOp);
    EXPECT_EQ(countProgram(before).instructions, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AwlParserErrors,
    ::testing::Values(
        ErrorCase{"emptyFile", "", parseError(1, noBlock)},
        ErrorCase{"onlyLineBreaks", "\n\n\r\n", parseError(4, noBlock)},
        ErrorCase{"noBlockKeyword", "BEGIN\n", parseError(1, noBlock)},
        ErrorCase{"endKeywordFirst", "END_ORGANIZATION_BLOCK\n", parseError(1, noBlock)},
        ErrorCase{"commentBeforeBlock", "//Programm\n" + ob + endOb, parseError(1, noBlock)},
        ErrorCase{"commentBetweenBlocks", ob + endOb + "//x\n" + ob + endOb,
                  parseError(4, noBlock)},
        ErrorCase{"blankLineAtEnd", ob + endOb + "  \n", parseError(5, noBlock)},
        ErrorCase{"noName", "ORGANIZATION_BLOCK :OB1\n", parseError(1, "Blockname expected")},
        ErrorCase{"noColon", "ORGANIZATION_BLOCK MAIN OB1\n", parseError(1, ": expected")},
        ErrorCase{"noAddress", "ORGANIZATION_BLOCK MAIN:\n",
                  parseError(2, "Name after : expected")},
        ErrorCase{"headerTooLong", "ORGANIZATION_BLOCK MAIN:OB1 OB2\n",
                  parseError(1, "Newline expected")},
        ErrorCase{"headerAtEnd", "ORGANIZATION_BLOCK MAIN:OB1", parseError(1, "Newline expected")},
        ErrorCase{"titleAtEnd", "ORGANIZATION_BLOCK MAIN:OB1\nTITLE=x",
                  parseError(2, "Newline expected")},
        ErrorCase{"titleAfterComment", "ORGANIZATION_BLOCK MAIN:OB1\n//c\nTITLE=t\nBEGIN\n" + endOb,
                  parseError(3, "BEGIN expected")},
        ErrorCase{"noBegin", "ORGANIZATION_BLOCK MAIN:OB1\nNETWORK 1\n" + endOb,
                  parseError(2, "BEGIN expected")},
        ErrorCase{"beginTooLong", "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN 1\n" + endOb,
                  parseError(2, "Newline expected")},
        ErrorCase{"commentAfterBegin", ob + "//c\nNETWORK 1\n" + endOb,
                  parseError(3, "End-Block expected")},
        ErrorCase{"wrongEndKeyword", ob + "END_SUBROUTINE_BLOCK\n",
                  parseError(3, "End-Block expected")},
        ErrorCase{"missingEnd", ob + "NETWORK 1\nLD E0.0\n", parseError(5, "End-Block expected")},
        ErrorCase{"commentAfterInstruction", ob + "NETWORK 1\nLD E0.0\n//c\n" + endOb,
                  parseError(5, "End-Block expected")},
        ErrorCase{"blankLineInNetwork", ob + "NETWORK 1\nLD E0.0\n \n= A0.0\n" + endOb,
                  parseError(6, "End-Block expected")},
        ErrorCase{"endWithoutLineBreak", ob + "END_ORGANIZATION_BLOCK",
                  parseError(3, "Newline expected")},
        ErrorCase{"networkWithoutId", ob + "NETWORK\n" + endOb,
                  parseError(4, "Network-ID expected")},
        ErrorCase{"networkIdLetters", ob + "NETWORK 1a\n" + endOb,
                  parseError(3, "Network-ID is no number")},
        ErrorCase{"networkIdSigned", ob + "NETWORK -1\n" + endOb,
                  parseError(3, "Network-ID is no number")},
        ErrorCase{"networkIdOverInt", ob + "NETWORK 2147483648\n" + endOb,
                  parseError(3, "Network-ID is no number")},
        ErrorCase{"networkIdHuge", ob + "NETWORK 99999999999999999999999\n" + endOb,
                  parseError(3, "Network-ID is no number")},
        ErrorCase{"networkLineTooLong", ob + "NETWORK 1 2\n" + endOb,
                  parseError(3, "Newline expected")},
        ErrorCase{"commentAtLineEnd", ob + "NETWORK 1\nLD E0.0 //c\n" + endOb,
                  parseError(4, "Newline expected")},
        // Created and validated from the first three operands, then the line is too long.
        ErrorCase{"fourOperands", ob + "NETWORK 1\nBMB VB0 VB10 4 5\n" + endOb,
                  parseError(4, "Newline expected")},
        ErrorCase{"fourOperandsInvalid", ob + "NETWORK 1\nMOVB MB0 MB1 MB2 MB3\n" + endOb,
                  parseError(4, "Es wurde kein Parameter erwartet, es war aber einer angegeben.")},
        ErrorCase{"unknownMnemonic", ob + "NETWORK 1\nLD E0.0\n\n\nu E0.1\n" + endOb,
                  parseError(8, "Die angegebene Operation gibt es nicht oder sie ist nicht "
                                "implementiert")},
        ErrorCase{"badOperand", ob + "NETWORK 1\nLD E0.8\n" + endOb,
                  parseError(5, "Die Bitnummer ist nicht im Bereich von 0 bis 7")},
        ErrorCase{"missingOperand", ob + "NETWORK 1\nLD\n" + endOb,
                  parseError(5, "Es wird ein Parameter erwartet")},
        ErrorCase{"unfitOperand", ob + "NETWORK 1\n=I E0.0\n" + endOb,
                  parseError(5, "Es ist nur A als Parametertyp möglich")},
        ErrorCase{"operationAtEnd", ob + "NETWORK 1\nLD E0.0", parseError(4, "Newline expected")},
        ErrorCase{"labelAndMore", ob + "NETWORK 1\nLBL 1\nU E0.0\n" + endOb, alone},
        ErrorCase{"moreAndSegmentEnd", ob + "NETWORK 1\nLD S0.0\nLSCR S0.0\nSCRE\n" + endOb, alone},
        // The network is read to its end before the stand-alone rule is applied ...
        ErrorCase{"syntaxErrorBeforeAlone", ob + "NETWORK 1\nLBL 1\nU E0.0\nLD\n" + endOb,
                  parseError(7, "Es wird ein Parameter erwartet")},
        // ... but before the next network is read.
        ErrorCase{"aloneBeforeNextNetwork", ob + "NETWORK 1\nLBL 1\nU E0.0\nNETWORK x\n" + endOb,
                  alone},
        ErrorCase{"unexpectedCharacter", ob + "NETWORK 1\nMOVW VW0, VW2\n" + endOb,
                  "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 4 "
                  "aufgetreten: ,"},
        ErrorCase{"errorInLaterBlock", ob + endOb + "SUBROUTINE_BLOCK S:SBR0\nBEGIN\n" + endOb,
                  parseError(6, "End-Block expected")}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Drives the parser without the loader to see its state afterwards: the scanner pointer is
// cleared, and the current token shows that the text was read to its end.
TEST(AwlParser, ParserStateHoldsTheCpuAndReleasesTheScannerAfterSuccess) {
    CPU cpu;
    StringRead reader(ob + endOb);
    AwlParser parser;
    parseProgram(parser, cpu, reader);
    EXPECT_EQ(parser.cpu, &cpu);
    EXPECT_EQ(parser.scanner, nullptr);
    EXPECT_EQ(parser.current, Token::EndOfInput);
}

// Lists and chains are built and released with loops, never one stack frame per element.
TEST(AwlParser, HugeNetworksLoadAndFreeWithoutDeepRecursion) {
    constexpr std::size_t lines = 1'000'000;
    std::string body;
    // Four bytes for each "NOT" line, plus some room, so the text grows without being copied
    // again.
    body.reserve(lines * 4 + 64);
    for (std::size_t i = 0; i < lines; ++i)
        body += "NOT\n";

    CPU cpu;
    loadProgramText(cpu, ob + "NETWORK 1\n" + body + endOb);
    EXPECT_EQ(countProgram(cpu.program.get()).instructions, lines);
    // A failing load abandons a chain just as long.
    EXPECT_EQ(loadError(cpu, ob + "NETWORK 1\n" + body),
              parseError(static_cast<int>(lines) + 4, "End-Block expected"));
    // The failed load kept the earlier program, so this is where its million nodes are released.
    cpu.setProgram(nullptr);

    // Repeats the check for the other long chain: 250,000 empty networks, linked to each other
    // instead of holding instructions.
    std::string networks;
    for (std::size_t i = 0; i < lines / 4; ++i)
        networks += "NETWORK 1\n";
    loadProgramText(cpu, ob + networks + endOb);
    EXPECT_EQ(countProgram(cpu.program.get()).networks, lines / 4);
    cpu.setProgram(nullptr);
}

} // namespace
} // namespace zok

namespace zok {
namespace {

// Each node knows the line of its mnemonic, past comments, blank-free line runs and CR LF.
TEST(AwlParser, NodesKnowTheLineOfTheirMnemonic) {
    CPU cpu;
    loadProgramText(cpu, "ORGANIZATION_BLOCK MAIN:OB1\r\n" // 1
                         "// comment\r\n"                  // 2
                         "BEGIN\r\n"                       // 3
                         "NETWORK 1 // title\r\n"          // 4
                         "// more\r\n"                     // 5
                         "LD E0.0\r\n"                     // 6
                         "\r\n\r\n"                        // 7, 8: one line-break token
                         "NETWORK 2\r\n"                   // 9
                         "U E0.1\r\n"                      // 10
                         "= A0.0\r\n"                      // 11
                         "END_ORGANIZATION_BLOCK\r\n");
    const Network& first = *cpu.program->networks;
    EXPECT_EQ(first.instructions->line, 6);
    const InstrNode& second = *first.next->instructions;
    EXPECT_EQ(second.line, 10);
    EXPECT_EQ(second.next->line, 11);
    // LD and U come before it, so the third instruction has index 2; a count restarted in each
    // network would give 1.
    EXPECT_EQ(second.next->index, 2); // numbered across the program when installed
}

} // namespace
} // namespace zok
