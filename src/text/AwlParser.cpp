/*
 * Parses a program by recursive descent with one token of lookahead, held in current, and builds
 * chains of blocks, networks and instructions. Each parse method is entered with current on its
 * first token and leaves it on the first token it did not use, except parseBlock, which stops on
 * the line end after the end keyword. Errors leave as exceptions, with mark set to the bytes
 * concerned, and the CPU receives the chain only at the end of the input.
 */
#include "text/AwlParser.h"

#include <climits>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "instructions/MnemonicTable.h"
#include "instructions/OperandRules.h"
#include "instructions/Operation.h"
#include "instructions/OperationFactory.h"
#include "operands/OperandParser.h"

namespace zok {

// Chains are built with loops and a tail pointer: a network may hold millions of lines.

void AwlParser::advance() {
    try {
        current = scanner->next();
    } catch (const CPUException&) {
        mark = {scanner->start(), scanner->end()}; // the byte that fits no token
        throw;
    }
}

void AwlParser::expect(Token token, const char* error) {
    advance();
    if (current != token) fail(error);
}

void AwlParser::markCurrent() {
    // A line end or the input's end is where the missing token was expected.
    if (current == Token::Newline || current == Token::EndOfInput)
        mark = {scanner->start(), scanner->start()};
    else
        mark = {scanner->start(), scanner->end()};
}

// Narrows a failed instruction down to the bytes to mark. spans[0] is the mnemonic and spans[i +
// 1] belongs to operands[i].
void AwlParser::markOperation(const std::string& mnemonic,
                              const std::optional<std::string> (&operands)[3],
                              const TokenSpan (&spans)[4]) {
    // Asked only after a failure, so it may build the operation again piece by piece. The
    // order follows createOperation's: the operands' texts, the mnemonic, then the checks.
    marked = true;
    int given = 0;
    for (int i = 0; i < 3; ++i) {
        if (!operands[i]) break;
        ++given;
        try {
            parseOperand(*cpu, *operands[i]);
        } catch (const CPUException&) {
            mark = {spans[i + 1].start, spans[i + 1].end};
            return;
        }
    }
    // The mnemonic stays marked unless one of the checks below finds a more exact place.
    mark = {spans[0].start, spans[0].end};
    const MnemonicRow* row = findMnemonic(mnemonic);
    if (!row) return;
    const int wanted = operandCountOf(row->rule);
    // With two operands wanted and one given, the mark is the empty range right after the first
    // operand. With three given, it is the third, the first one too many.
    if (given < wanted) {
        mark = {spans[given].end, spans[given].end};
        return;
    }
    if (given > wanted) {
        mark = {spans[wanted + 1].start, spans[wanted + 1].end};
        return;
    }
    // Building the operation may raise again. That error is swallowed, so that the mnemonic stays
    // marked and parseInstruction still reports the first error.
    try {
        const auto arg = [&](int i) { return operands[i] ? operands[i]->c_str() : nullptr; };
        const auto operation = createOperation(*cpu, mnemonic, arg(0), arg(1), arg(2));
        // The result indexes spans directly: 1 is the first operand, and 0 or less names none.
        const int at = failingOperand(*operation, row->rule, row->width);
        if (at > 0) mark = {spans[at].start, spans[at].end};
    } catch (const CPUException&) {
    }
}

void AwlParser::fail(const Message& error) {
    // After markOperation the mark must stay, because the lookahead has already moved past the
    // faulty instruction.
    if (!marked) markCurrent();
    marked = false;
    throw CPUException(Message("Parse-error(%d):%s").fill(scanner->line()).fill(error));
}

// Expects current on the opening keyword, whose kind parseProgram stores afterwards. The caller
// must advance past the final line end.
std::unique_ptr<Block> AwlParser::parseBlock(Token endKeyword) {
    auto block = std::make_unique<Block>();
    expect(Token::Word, "Blockname expected");
    block->name = scanner->text();
    expect(Token::Colon, ": expected");
    expect(Token::Word, "Name after : expected");
    block->address = scanner->text();
    expect(Token::Newline, "Newline expected");
    advance();
    if (current == Token::Title) {
        block->title = scanner->text();
        expect(Token::Newline, "Newline expected");
        advance();
    }
    block->comment = parseCommentLines();
    if (current != Token::Begin) fail("BEGIN expected");
    expect(Token::Newline, "Newline expected");
    advance();
    block->networks = parseNetworks();
    // parseNetworks stops at the first token that opens no network, so a stray token after the
    // last instruction is reported here.
    if (current != endKeyword) fail("End-Block expected");
    expect(Token::Newline, "Newline expected");
    return block;
}

std::optional<std::string> AwlParser::parseCommentLines() {
    std::optional<std::string> collected;
    while (current == Token::Comment) {
        // Tests for presence, not for text: an empty first comment line counts, so an empty line
        // followed by "a" gives "\na". Without any comment line the result stays empty of a value.
        if (collected) {
            *collected += '\n';
            *collected += scanner->text();
        } else {
            collected = scanner->text();
        }
        expect(Token::Newline, "Newline expected");
        advance();
    }
    return collected;
}

std::unique_ptr<Network> AwlParser::parseNetworks() {
    std::unique_ptr<Network> first;
    // tail holds the address of the link still to be filled, first or the last node's next, so
    // appending needs no special case for an empty chain.
    std::unique_ptr<Network>* tail = &first;
    while (current == Token::Network) {
        expect(Token::Word, "Network-ID expected");
        auto network = std::make_unique<Network>();
        const std::string id = scanner->text();
        long long number = 0;
        for (const char c : id) {
            // Beyond the int range the number cannot be stored: it is no number to us either.
            if (c < '0' || c > '9') fail("Network-ID is no number");
            number = number * 10 + (c - '0');
            // Checked after each digit, so number cannot overflow long long however long the word
            // is. 2147483647 passes, and 2147483648 fails at its last digit.
            if (number > INT_MAX) fail("Network-ID is no number");
        }
        network->number = static_cast<int>(number);
        advance();
        // A comment on the network's own line is its title; those on the lines below become its
        // comment.
        if (current == Token::Comment) {
            network->title = scanner->text();
            advance();
        }
        if (current != Token::Newline) fail("Newline expected");
        advance();
        network->comment = parseCommentLines();
        network->instructions = parseInstructions();
        *tail = std::move(network);
        tail = &(*tail)->next;
    }
    return first;
}

std::unique_ptr<InstrNode> AwlParser::parseInstructions() {
    std::unique_ptr<InstrNode> first;
    std::unique_ptr<InstrNode>* tail = &first;
    bool anyAlone = false;
    TokenSpan firstAlone;
    int count = 0;
    while (current == Token::Word) {
        auto node = std::make_unique<InstrNode>();
        node->line = scanner->line(); // the lookahead is the mnemonic
        TokenSpan mnemonicSpan;
        node->operation = parseInstruction(mnemonicSpan);
        // Remembers only the first such instruction, the one to mark if the network turns out to
        // hold others.
        if (!anyAlone && node->operation->standsAlone() != 0) firstAlone = mnemonicSpan;
        anyAlone = anyAlone || node->operation->standsAlone() != 0;
        ++count;
        *tail = std::move(node);
        tail = &(*tail)->next;
    }
    // Checked once the whole network has been read, so its syntax errors come first. Raised
    // without a line number: it concerns the network, not a line.
    if (anyAlone && count > 1) {
        // raise bypasses fail, so the mark has to be set here. A network whose single instruction
        // stands alone passes.
        mark = {firstAlone.start, firstAlone.end};
        raise("to many commands in the network");
    }
    return first;
}

std::unique_ptr<Operation> AwlParser::parseInstruction(TokenSpan& mnemonicSpan) {
    // The texts and spans are copied because each advance replaces the scanner's current token.
    const std::string mnemonic = scanner->text();
    std::optional<std::string> operands[3];
    TokenSpan spans[4];
    spans[0] = {scanner->start(), scanner->end()};
    mnemonicSpan = spans[0];
    advance();
    // Takes three words at most. A fourth stays in current and fails below as a missing line end,
    // but only once the operation itself was accepted.
    for (int i = 0; i < 3; ++i) {
        if (current != Token::Word) break;
        operands[i] = scanner->text();
        spans[i + 1] = {scanner->start(), scanner->end()};
        advance();
    }
    // A missing operand is passed as a null pointer. The pointers refer into operands, which
    // outlives the calls.
    const auto arg = [](const std::optional<std::string>& text) {
        return text ? text->c_str() : nullptr;
    };
    std::unique_ptr<Operation> operation;
    try {
        operation =
            createOperation(*cpu, mnemonic, arg(operands[0]), arg(operands[1]), arg(operands[2]));
        operation->validate();
    } catch (const CPUException& error) {
        // Must come before fail, which would otherwise mark the lookahead token.
        markOperation(mnemonic, operands, spans);
        fail(error.raised());
    }
    if (current != Token::Newline) fail("Newline expected");
    advance();
    return operation;
}

void parseProgram(AwlParser& parser, CPU& cpu, Reader& reader) {
    parser.scanner = std::make_unique<AwlScanner>(reader);
    parser.cpu = &cpu;
    parser.advance();
    if (parser.current == Token::EndOfInput) parser.fail("ORGANIZATION_BLOCK expected");

    std::unique_ptr<Block> first;
    std::unique_ptr<Block>* tail = &first;
    for (;;) {
        std::unique_ptr<Block> block;
        switch (parser.current) {
        case Token::OrganizationBlock:
            block = parser.parseBlock(Token::EndOrganizationBlock);
            block->kind = OrganizationBlock;
            break;
        case Token::SubroutineBlock:
            block = parser.parseBlock(Token::EndSubroutineBlock);
            block->kind = SubroutineBlock;
            break;
        case Token::InterruptBlock:
            block = parser.parseBlock(Token::EndInterruptBlock);
            block->kind = InterruptBlock;
            break;
        case Token::EndOfInput:
            parser.scanner.reset();
            // The only place that touches the installed program. An error before this point
            // unwinds and frees the partial chain with first.
            cpu.setProgram(std::move(first));
            return;
        default:
            parser.fail("ORGANIZATION_BLOCK expected");
        }
        *tail = std::move(block);
        tail = &(*tail)->next;
        // Steps over the line end on which parseBlock stopped.
        parser.advance();
    }
}

} // namespace zok
