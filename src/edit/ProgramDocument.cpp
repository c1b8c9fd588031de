/*
 * Turns a program text into what editor queries need: tokens, blocks, networks, instructions with
 * their operands, and the load error if there is one. The constructor does the work in a fixed
 * order: scan() fills tokens_, load() runs the real parser into a temporary CPU and sets
 * loadError_ on failure, and walk() combines both into blocks_ and instructions_. A text above
 * analysedLimit goes through load() alone, so its lists stay empty. The query methods then search
 * these lists by binary search, which relies on their being in text order.
 */
#include "edit/ProgramDocument.h"

#include <algorithm>
#include <cstring>

#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/MessageHints.h"
#include "instructions/MnemonicTable.h"
#include "instructions/Operation.h"
#include "operands/OperandParser.h"
#include "operands/Parameters.h"
#include "text/AwlParser.h"
#include "text/Reader.h"

namespace zok::edit {

// The table is indexed by the enum's value, so its entries must stay in the order in which Area
// declares its members.
const char* areaName(Area area) noexcept {
    static constexpr const char* names[] = {"E", "A", "M",  "V",   "S",  "SM",
                                            "T", "Z", "AC", "AEW", "AAW"};
    return names[static_cast<int>(area)];
}

bool operandBefore(const OperandKey& a, const OperandKey& b) noexcept {
    if (a.area != b.area) return a.area < b.area;
    if (a.address != b.address) return a.address < b.address;
    if (a.width != b.width) return a.width < b.width; // 0 (a bit) first, then 1, 2, 4 bytes
    return a.bit < b.bit;
}

// E1.3 gives [11, 12) and a word at byte 2 gives [16, 32). Timers, counters and accumulators have
// width 0 and bit 0, so number 5 becomes the single bit 40 and two numbers cannot overlap. Ranges
// can be compared within one area only. The address is widened before it is multiplied, so a large
// one does not overflow.
BitRange bitsOf(const OperandKey& key) noexcept {
    const std::int64_t first = std::int64_t{key.address} * 8;
    if (key.width == 0) return {first + key.bit, 1};
    return {first, std::int64_t{key.width} * 8};
}

namespace {

// Timers, counters and accumulators return early with width 0, the same width as a bit, so whoever
// reads a key has to look at its area before treating it as a bit address. Analog words have a
// fixed width of 2. Constants, labels and other kinds give no key.
std::optional<OperandKey> keyOf(const Parameter& p) {
    OperandKey key;
    switch (p.kind()) {
    case KindE:
        key.area = Area::E;
        break;
    case KindA:
        key.area = Area::A;
        break;
    case KindM:
        key.area = Area::M;
        break;
    case KindV:
        key.area = Area::V;
        break;
    case KindS:
        key.area = Area::S;
        break;
    case KindSM:
        key.area = Area::SM;
        break;
    case KindTimer:
        key.area = Area::T;
        key.address = static_cast<const TimerParameter&>(p).number();
        return key;
    case KindCounter:
        key.area = Area::Z;
        key.address = static_cast<const CounterParameter&>(p).number();
        return key;
    case KindAccumulator:
        key.area = Area::AC;
        key.address = static_cast<const AccumulatorParameter&>(p).number();
        return key;
    case KindAnalogIn:
    case KindAnalogOut:
        key.area = p.kind() == KindAnalogIn ? Area::AEW : Area::AAW;
        key.address = static_cast<const AnalogParameter&>(p).address();
        key.width = 2;
        return key;
    default:
        return std::nullopt;
    }
    // The kind has settled the area; the dynamic type now settles the width. Whatever is neither
    // bit, byte nor word counts as a double word.
    const auto* area = dynamic_cast<const AreaParameter*>(&p);
    if (!area) return std::nullopt;
    key.address = area->address();
    if (const auto* bit = dynamic_cast<const BitParameter*>(&p)) {
        key.bit = static_cast<std::uint8_t>(bit->bit());
    } else if (dynamic_cast<const ByteParameter*>(&p)) {
        key.width = 1;
    } else if (dynamic_cast<const WordParameter*>(&p)) {
        key.width = 2;
    } else {
        key.width = 4;
    }
    return key;
}

// What an instruction does with its operand beyond what its checks say: SCRT sets the next
// segment's bit, NOP and the second operand of SWAP are never touched, SWAP turns its word.
OperandUse useOf(const MnemonicRow& row, int operand) {
    // Operands are numbered from 1 here, while walk() counts them from 0 and adds one. These
    // mnemonics must be tested before the rule table is asked, since its answer would otherwise
    // stand for them.
    const std::string_view mnemonic = row.mnemonic;
    if (mnemonic == "NOP") return OperandUse::None;
    if (mnemonic == "SCRT") return OperandUse::Write;
    if (mnemonic == "SWAP") return operand == 1 ? OperandUse::ReadWrite : OperandUse::None;
    return operandUse(row.rule, operand);
}

bool isBlockStart(Token t) {
    return t == Token::OrganizationBlock || t == Token::SubroutineBlock ||
           t == Token::InterruptBlock;
}

bool isBlockEnd(Token t) {
    return t == Token::EndOrganizationBlock || t == Token::EndSubroutineBlock ||
           t == Token::EndInterruptBlock;
}

} // namespace

// lines_ keeps a view of the text, so it is built from the member text_ and not from the
// moved-from parameter; text_ must stay declared before lines_. The CPU lives until the
// constructor ends because walk() reads the nodes it owns. Keys and numbers are copied out of
// them, so nothing points into the CPU afterwards.
ProgramDocument::ProgramDocument(std::string text, Language language)
    : text_(std::move(text)), lines_(text_), language_(language) {
    CPU cpu;
    if (analysed()) scan();
    load(cpu);
    if (analysed()) walk(cpu);
    tokens_.shrink_to_fit();
    instructions_.shrink_to_fit();
}

// The view points into text_ and is valid as long as the document.
std::string_view ProgramDocument::tokenText(const TokenPlace& token) const noexcept {
    return std::string_view(text_).substr(token.start, token.end - token.start);
}

std::string_view ProgramDocument::tokenText(std::size_t token) const noexcept {
    return tokenText(tokens_[token]);
}

// The search finds the first token that ends at or after the offset. With "U" at [0, 1) and "E0.3"
// at [2, 6), offset 1 gives "U" and offset 6 still gives "E0.3", which suits a cursor standing
// right behind a word. Where two tokens touch, the earlier one wins. Bad tokens keep the kind
// EndOfInput and are passed over too.
std::optional<std::size_t> ProgramDocument::tokenAt(std::size_t offset) const noexcept {
    auto it = std::lower_bound(tokens_.begin(), tokens_.end(), offset,
                               [](const TokenPlace& t, std::size_t at) { return t.end < at; });
    for (; it != tokens_.end() && it->start <= offset; ++it)
        if (it->kind != Token::Newline && it->kind != Token::EndOfInput && offset <= it->end)
            return static_cast<std::size_t>(it - tokens_.begin());
    return std::nullopt;
}

// walk() adds at most one instruction for a line, in text order, so the lines ascend and the first
// one not below the wanted line decides. The pointer refers into instructions_.
const InstructionPlace* ProgramDocument::instructionOnLine(int line) const noexcept {
    auto it = std::lower_bound(
        instructions_.begin(), instructions_.end(), line,
        [](const InstructionPlace& place, int wanted) { return place.line < wanted; });
    return it != instructions_.end() && it->line == line ? &*it : nullptr;
}

void ProgramDocument::scan() {
    // The loader's own scanner, so that every token stands exactly where the loader sees it;
    // a byte that fits no token is kept as a bad token and the scan goes on behind it.
    StringRead reader(text_);
    AwlScanner scanner(reader);
    std::size_t lastEnd = 0;
    // Past a thousand bytes that fit no token the text is no program; the rest is not kept.
    int badTokens = 0;
    for (;;) {
        TokenPlace token;
        try {
            token.kind = scanner.next();
        } catch (const CPUException&) {
            // If the scanner fails without moving on, the loop would repeat the same failure
            // without end. Leaving here means the list has no closing EndOfInput token, so readers
            // must check the size instead of waiting for one.
            if (scanner.end() <= lastEnd && !tokens_.empty()) break; // nothing consumed
            // The assignment above did not happen, so the kind is still the default EndOfInput.
            // Only the flag tells a bad token from the real end.
            token.bad = true;
        }
        token.start = scanner.start();
        token.end = scanner.end();
        lastEnd = token.end;
        token.line = scanner.line() - 1;
        if (token.kind == Token::Newline && !token.bad)
            token.line -= static_cast<int>(
                std::count(text_.begin() + static_cast<std::ptrdiff_t>(token.start),
                           text_.begin() + static_cast<std::ptrdiff_t>(token.end), '\n'));
        if (!token.bad && token.kind == Token::EndOfInput) token.line = lines_.lineOf(token.start);
        // The 1001st bad token is rewritten as a regular end of input at the end of the text, so
        // the test below stops the loop and the list is properly closed.
        if (token.bad && ++badTokens > 1000) {
            token.bad = false;
            token.kind = Token::EndOfInput;
            token.start = token.end = text_.size();
            token.line = lines_.lineOf(text_.size());
        }
        tokens_.push_back(token);
        if (!token.bad && token.kind == Token::EndOfInput) break;
    }
}

// A loadError_ left empty means that the CPU holds the whole program, and walk() relies on this.
// Only a CPUException becomes a load error; other exceptions leave the constructor.
void ProgramDocument::load(CPU& cpu) {
    AwlParser parser;
    StringRead reader(text_);
    try {
        parseProgram(parser, cpu, reader);
    } catch (const CPUException& error) {
        LoadError failure;
        failure.message = error.message(language_);
        if (const char* hint = messageHint(failure.message, language_)) {
            failure.message += "\n  ";
            failure.message += hint;
        }
        // The start is limited first because std::clamp needs a lower bound not above the upper
        // one. A mark of 120 to 130 in a text of 100 bytes becomes 100 to 100.
        failure.start = std::min(parser.mark.start, text_.size());
        failure.end = std::clamp(parser.mark.end, failure.start, text_.size());
        loadError_ = std::move(failure);
    }
}

void ProgramDocument::walk(CPU& cpu) {
    // A program that loaded already holds every operand; the walk takes them from its nodes,
    // which stand in the order of the text. Otherwise each operand is parsed on its own.
    std::vector<const InstrNode*> nodes;
    if (!loadError_)
        for (const Block* b = cpu.program.get(); b; b = b->next.get())
            for (const Network* n = b->networks.get(); n; n = n->next.get())
                for (const InstrNode* node = n->instructions.get(); node; node = node->next.get())
                    nodes.push_back(node);
    // True while no token has been seen on the current line; only a word in that position can be a
    // mnemonic.
    bool lineStart = true;
    // Points into blocks_, whose emplace_back may move the elements. The old block is therefore
    // finished before a new one is added, and the pointer is set again right after.
    BlockPlace* block = nullptr;
    // A block or network ends on the line before the next one begins, never before its own
    // first line (two of them may share a line).
    const auto closeNetwork = [&](int lastLine) {
        if (block && !block->networks.empty())
            block->networks.back().endLine = std::max(lastLine, block->networks.back().line);
    };
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const TokenPlace& t = tokens_[i];
        const bool atLineStart = lineStart;
        lineStart = false;
        // lineStart is already cleared, so a word behind a bad byte is not taken for a mnemonic.
        if (t.bad) continue;
        if (t.kind == Token::Newline) {
            lineStart = true;
            continue;
        }
        if (isBlockStart(t.kind)) {
            closeNetwork(t.line - 1);
            if (block) block->endLine = std::max(t.line - 1, block->line);
            BlockPlace& opened = blocks_.emplace_back();
            opened.kind = t.kind;
            opened.line = opened.endLine = t.line;
            opened.token = i;
            // The name must be the very next token; after a line break that would be a Newline.
            // The loop visits the name again and drops it, as it does not begin a line.
            if (i + 1 < tokens_.size() && tokens_[i + 1].kind == Token::Word &&
                !tokens_[i + 1].bad) {
                opened.nameToken = i + 1;
                opened.name = tokenText(i + 1);
            }
            block = &opened;
            continue;
        }
        if (!block) continue;
        if (isBlockEnd(t.kind)) {
            closeNetwork(t.line - 1);
            block->endLine = t.line;
            block = nullptr;
            continue;
        }
        if (t.kind == Token::Network) {
            closeNetwork(t.line - 1);
            NetworkPlace& network = block->networks.emplace_back();
            network.line = network.endLine = t.line;
            network.token = i;
            // An index into the document's whole instruction list, not the block's. With
            // instructionCount it gives the network's range, which stays contiguous because
            // instructions are added in text order.
            network.firstInstruction = instructions_.size();
            std::size_t next = i + 1;
            if (next < tokens_.size() && tokens_[next].kind == Token::Word) {
                network.id = tokenText(next);
                ++next;
            }
            // The title may follow the id or the keyword directly. The first two bytes of the
            // comment, its mark, are cut off, then spaces and a carriage return: "//  Start \r"
            // gives "Start".
            if (next < tokens_.size() && tokens_[next].kind == Token::Comment &&
                !tokens_[next].bad) {
                std::string_view title = tokenText(next).substr(2);
                while (!title.empty() && (title.back() == '\r' || title.back() == ' '))
                    title.remove_suffix(1);
                while (!title.empty() && title.front() == ' ')
                    title.remove_prefix(1);
                network.title = title;
            }
            continue;
        }
        // Words outside a network, and words that do not come first on their line, are no
        // instructions here.
        if (t.kind != Token::Word || !atLineStart || block->networks.empty()) continue;
        InstructionPlace place;
        place.line = t.line;
        place.mnemonicToken = i;
        place.row = findMnemonic(tokenText(i));
        place.block = static_cast<int>(blocks_.size()) - 1;
        place.network = static_cast<int>(block->networks.size()) - 1;
        const std::size_t k = instructions_.size();
        // The k-th instruction belongs to the k-th node only if their lines agree; nodes count
        // lines from 1. Otherwise the operands are parsed from their text.
        const Operation* loaded =
            k < nodes.size() && nodes[k]->line - 1 == t.line ? nodes[k]->operation.get() : nullptr;
        std::size_t next = i + 1;
        for (; next < tokens_.size() && tokens_[next].kind == Token::Word && !tokens_[next].bad;
             ++next) {
            // Only three operands have a place, but operandCount goes on counting. It can exceed
            // 3, so loops over operands[] must limit it.
            if (place.operandCount < 3) {
                OperandPlace& operand = place.operands[place.operandCount];
                operand.token = next;
                const auto describe = [&](const Parameter& parameter) {
                    operand.key = keyOf(parameter);
                    if (const auto* number = dynamic_cast<const NumParameter*>(&parameter))
                        operand.number = number->whole();
                };
                const Parameter* own = !loaded                   ? nullptr
                                       : place.operandCount == 0 ? loaded->op1.get()
                                       : place.operandCount == 1 ? loaded->op2.get()
                                                                 : loaded->op3.get();
                if (own) {
                    describe(*own);
                } else {
                    // A word that is no operand is no error at this point: key and number stay
                    // empty and the walk goes on.
                    try {
                        describe(*parseOperand(cpu, tokenText(next)));
                    } catch (const CPUException&) {
                    }
                }
                if (place.row) operand.use = useOf(*place.row, place.operandCount + 1);
            }
            ++place.operandCount;
        }
        // The loop's own increment then reaches the token that ended the operands, such as the
        // newline that sets lineStart again.
        i = next - 1;
        instructions_.push_back(place);
        ++block->networks.back().instructionCount;
    }
    // A block whose end keyword is missing reaches to the last token's line.
    if (block) {
        const int last = tokens_.empty() ? 0 : tokens_.back().line;
        closeNetwork(last);
        block->endLine = std::max(last, block->line);
    }
}

} // namespace zok::edit
