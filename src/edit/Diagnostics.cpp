/*
 * Produces the findings shown for a program text: its load error, or else its warnings. A first
 * pass over the instructions gathers coils, timer and counter starts, reads and written bit
 * ranges; the warnings that need the whole program are made only after it. A second pass goes
 * block by block for labels, networks without effect and subroutines nobody calls. Each finding
 * goes through one WarningCollector, which sorts them by position at the end, so the order of the
 * checks does not show in the result.
 */
#include "edit/Diagnostics.h"

#include <initializer_list>

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "edit/ProgramDocument.h"
#include "instructions/TableOperation.h"

namespace zok::edit {

namespace {

// Puts address, area, width and bit side by side in one integer: the bit lowest, the width from
// bit 4, the area from bit 8, the address from bit 16. Values too large for their field would
// merely collide, since the map still compares the keys themselves.
struct KeyHash {
    std::size_t operator()(const OperandKey& k) const noexcept {
        return std::hash<std::int64_t>()((std::int64_t{k.address} << 16) |
                                         (std::int64_t{static_cast<int>(k.area)} << 8) |
                                         (std::int64_t{k.width} << 4) | k.bit);
    }
};

using Places = std::vector<const InstructionPlace*>;

// The other places' lines; beyond ten, a count of the rest, so that a bit assigned in a
// thousand places does not give a thousand warnings of a thousand lines each.
constexpr std::size_t namedLines = 10;

// The warnings' words in the document's language; German is the system's own.
struct WarningWords {
    // The rest count arrives as text, because filled() knows no placeholder but %s.
    const char* andMore; // " und %d weiteren"
    const char* several; // "%s wird mehrfach %s (auch in Zeile %s)"
    // This and the next two are filled with the operand's text first; the outcome becomes the
    // first %s of the sentence in `several`, and `assigned` or `started` the second.
    const char* bit;
    const char* timer;
    const char* counter;
    const char* assigned;
    const char* started;
    const char* neverWritten; // operand
    const char* neverJumpedTo;
    const char* resultUnused; // network
    const char* neverCalled;
    const char* tooLarge;
};

// Filled by position, so the strings must stand in the order of the fields here and in the English
// table. All are plain character pointers, and the compiler would accept two swapped ones.
constexpr WarningWords german{
    " und %s weiteren",
    "%s wird mehrfach %s (auch in Zeile %s)",
    "Das Bit %s",
    "Der Timer %s",
    "Der Zähler %s",
    "zugewiesen",
    "gestartet",
    "Der Operand %s wird gelesen, aber von keiner Anweisung geschrieben",
    "Die Marke %s wird von keinem JMP angesprungen",
    "Das Ergebnis von Netzwerk %s wird nicht verwendet (das Netzwerk schreibt nichts)",
    "Das Unterprogramm %s wird von keinem CALL aufgerufen",
    "Das Programm ist größer als 8 MiB: es wird nur geladen, nicht auf Warnungen geprüft",
};

constexpr WarningWords english{
    " and %s more",
    "%s is %s in more than one place (also in line %s)",
    "The bit %s",
    "The timer %s",
    "The counter %s",
    "assigned",
    "started",
    "The operand %s is read, but no instruction writes it",
    "The label %s is the target of no JMP",
    "The result of network %s is not used (the network writes nothing)",
    "The subroutine %s is called by no CALL",
    "The program is larger than 8 MiB: it is only loaded, not checked for warnings",
};

const WarningWords& wordsOf(const ProgramDocument& d) {
    return d.language() == Language::English ? english : german;
}

// FORMAT with each %s filled by the next of PARTS.
std::string filled(const char* format, std::initializer_list<std::string> parts) {
    std::string out;
    auto next = parts.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // A %s for which no part is left turns into nothing. Text put in is not scanned again,
            // so a percent sign inside a part stays as it is.
            if (next != parts.end()) out += *next++;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Lists the lines of the places apart from `except`, counted from 1 and separated by commas.
// `except` must be one of the places, or the count of the rest would be one too low.
std::string lineList(const WarningWords& words, const Places& places,
                     const InstructionPlace* except) {
    std::string list;
    std::size_t named = 0;
    for (const InstructionPlace* place : places) {
        if (place == except) continue;
        if (named == namedLines) {
            // The 1 stands for `except`. With 15 places and ten lines named, 15 - 1 - 10 = 4 more
            // are reported.
            list += filled(words.andMore, {std::to_string(places.size() - 1 - named)});
            break;
        }
        if (!list.empty()) list += ", ";
        list += std::to_string(place->line + 1);
        ++named;
    }
    return list;
}

// Collects warnings and turns tokens into byte ranges and lines. It keeps a reference to the
// document, which must outlive it.
class WarningCollector {
public:
    explicit WarningCollector(const ProgramDocument& d) : document(d) {}

    void at(const TokenPlace& token, std::string message) {
        Diagnostic warning;
        warning.severity = Severity::Warning;
        warning.start = token.start;
        warning.end = token.end;
        warning.line = token.line;
        warning.message = std::move(message);
        found.push_back(std::move(warning));
    }
    void atInstruction(const InstructionPlace& place, int operand, std::string message) {
        at(document.tokens()[place.operands[operand].token], std::move(message));
    }

    // Several places of one thing: each place's warning names the others' lines.
    void eachNamingOthers(const Places& places, const std::string& what, const char* verb) {
        // A single place is no conflict and gives no warning.
        if (places.size() < 2) return;
        const WarningWords& words = wordsOf(document);
        for (const InstructionPlace* place : places)
            atInstruction(*place, 0,
                          filled(words.several, {what, verb, lineList(words, places, place)}));
    }

    // Moves the findings out, so it is meant as the last call on the collector. The stable sort
    // leaves findings that start at the same byte in the order they were added.
    std::vector<Diagnostic> sorted() {
        std::stable_sort(found.begin(), found.end(), [](const Diagnostic& a, const Diagnostic& b) {
            return a.line < b.line || (a.line == b.line && a.start < b.start);
        });
        return std::move(found);
    }

    const ProgramDocument& document;
    std::vector<Diagnostic> found;
};

std::string operandText(const ProgramDocument& d, const InstructionPlace& place, int operand) {
    return std::string(d.tokenText(place.operands[operand].token));
}

// False for an instruction without a table row, so a true answer also means that place.row may be
// dereferenced.
bool is(const InstructionPlace& place, std::string_view mnemonic) {
    return place.row && mnemonic == place.row->mnemonic;
}

// How many bits or elements a write covers beyond its operand's own width: the count of S, R,
// SI and RI, the length of a block move or fill.
std::int64_t writtenCount(const InstructionPlace& place, int operand) {
    // The row must be set; programWarnings skips places without one before it asks.
    const std::string_view m = place.row->mnemonic;
    const bool counted = m == "S" || m == "R" || m == "SI" || m == "RI";
    const bool block = m == "BMB" || m == "BMW" || m == "BMD" || m == "FILL";
    // Here the written operand comes first and the count second. S with a count of 8 writes eight
    // times the operand's own bits. A count that is no literal number is not known here and falls
    // through to 1.
    if (counted && operand == 0 && place.operands[1].number)
        return std::max<std::int64_t>(1, *place.operands[1].number);
    // For block moves and fills the destination is the second operand and the length the third, so
    // the source at index 0 is never widened.
    if (block && operand == 1 && place.operands[2].number)
        return std::max<std::int64_t>(1, *place.operands[2].number);
    return 1;
}

// Limits both the record of writes and the check for unwritten operands to these areas; reads of
// other areas give no such warning.
bool isMemory(Area area) {
    return area == Area::M || area == Area::V || area == Area::S;
}

// Written bits of the areas M, V and S, as sorted ranges merged at the end.
class WrittenBits {
public:
    // Only appends, so ranges may overlap and stand in any order until finish() has run.
    void add(Area area, BitRange bits) { ranges[static_cast<int>(area)].push_back(bits); }
    void finish() {
        for (auto& list : ranges) {
            std::sort(list.begin(), list.end(),
                      [](const BitRange& a, const BitRange& b) { return a.first < b.first; });
            std::vector<BitRange> merged;
            for (const BitRange& r : list) {
                // The list is sorted by start, so only the last merged range can meet the next
                // one. Touching ranges join too: 0 to 7 and 8 to 15 become one of 16 bits. The
                // maximum below keeps the longer end when the new range lies wholly inside the
                // last.
                if (!merged.empty() && r.first <= merged.back().first + merged.back().count)
                    merged.back().count =
                        std::max(merged.back().first + merged.back().count, r.first + r.count) -
                        merged.back().first;
                else
                    merged.push_back(r);
            }
            list = std::move(merged);
        }
    }
    // Tells whether at least one of the bits was written, so a partly written word counts as
    // written. It needs finish() first, because the binary search relies on sorted, separate
    // ranges.
    bool anyWritten(Area area, BitRange bits) const {
        const auto& list = ranges[static_cast<int>(area)];
        auto it =
            std::upper_bound(list.begin(), list.end(), bits.first,
                             [](std::int64_t first, const BitRange& r) { return first < r.first; });
        // This range is the first to start after bits.first, and it overlaps if it starts before
        // the end of the bits asked for.
        if (it != list.end() && it->first < bits.first + bits.count) return true;
        if (it == list.begin()) return false;
        --it;
        // The range before starts at or below bits.first and overlaps if it reaches past it. With
        // bits 0 to 7 written, a query from bit 4 gives 8 > 4, true; one from bit 8 gives 8 > 8,
        // false.
        return it->first + it->count > bits.first;
    }

private:
    // Indexed by the area's numeric value, so no area passed in may have a higher value than AAW.
    std::vector<BitRange> ranges[static_cast<int>(Area::AAW) + 1];
};

// A network has an effect beyond the logic stack when one of its instructions is more than
// a contact or a stack step: coils, boxes, jumps, calls, returns, segments, labels.
bool writesSomething(const ProgramDocument& d, const NetworkPlace& network) {
    for (std::size_t i = 0; i < network.instructionCount; ++i) {
        const InstructionPlace& place = d.instructions()[network.firstInstruction + i];
        // An instruction without a table row counts as an effect, so a network is not reported on
        // the strength of something unknown.
        if (!place.row) return true;
        const LadderKind kind = place.row->kind;
        if (kind != LadderKind::Contact && kind != LadderKind::NoElement) return true;
    }
    return false;
}

} // namespace

std::vector<Diagnostic> programWarnings(const ProgramDocument& d) {
    if (d.loadError()) return {};
    // The one finding keeps its default range and line, so it shows as a warning at the very start
    // of the text.
    if (!d.analysed()) {
        Diagnostic tooLarge;
        tooLarge.message = wordsOf(d).tooLarge;
        return {tooLarge};
    }
    WarningCollector warnings(d);
    const WarningWords& words = wordsOf(d);
    const auto& instructions = d.instructions();

    // Double coils, timers and counters started twice, the operands read and the bits
    // written.
    std::unordered_map<OperandKey, Places, KeyHash> coils, starts;
    // An unordered_map has no dependable order, so these hold the keys in order of first
    // appearance, and the loops below follow them.
    std::vector<OperandKey> coilOrder, startOrder;
    std::unordered_map<OperandKey, const InstructionPlace*, KeyHash> firstRead;
    // The operand index is kept because the read may be the second or third operand of its
    // instruction, and the warning must mark that token.
    std::vector<std::pair<OperandKey, int>> readOrder; // key, operand index
    WrittenBits written;
    for (const InstructionPlace& place : instructions) {
        if (!place.row) continue;
        for (int i = 0; i < std::min(place.operandCount, 3); ++i) {
            const OperandPlace& operand = place.operands[i];
            if (!operand.key) continue;
            const OperandKey& key = *operand.key;
            const unsigned use = static_cast<unsigned>(operand.use);
            // The bit of value 2 marks a write, so an operand both read and written (3) is
            // recorded here as well.
            if ((use & 2) && isMemory(key.area)) {
                BitRange bits = bitsOf(key);
                bits.count *= writtenCount(place, i);
                written.add(key.area, bits);
            }
            // Only pure reads count, as an operand that is also written provides its own write.
            // Just the first read of a key is kept, which gives one warning per operand and not
            // one per use.
            if (use == 1 && isMemory(key.area) && !firstRead.count(key)) {
                firstRead.emplace(key, &place);
                readOrder.emplace_back(key, i);
            }
        }
        const OperandPlace& first = place.operands[0];
        if (!first.key) continue;
        if ((is(place, "=") || is(place, "=I")) && first.key->width == 0 &&
            first.key->area != Area::T && first.key->area != Area::Z) {
            auto& list = coils[*first.key];
            if (list.empty()) coilOrder.push_back(*first.key);
            list.push_back(&place);
        }
        if (is(place, "TON") || is(place, "TONR") || is(place, "ZV") || is(place, "ZVR")) {
            auto& list = starts[*first.key];
            if (list.empty()) startOrder.push_back(*first.key);
            list.push_back(&place);
        }
    }
    // Must come after the last add() and before the first anyWritten().
    written.finish();

    for (const OperandKey& key : coilOrder) {
        // Never empty: a key enters coilOrder only when its first place is added to the list. That
        // place's spelling is used in the warnings of all the others.
        const Places& places = coils[key];
        warnings.eachNamingOthers(places, filled(words.bit, {operandText(d, *places.front(), 0)}),
                                  words.assigned);
    }
    for (const OperandKey& key : startOrder) {
        const Places& places = starts[key];
        const char* what = key.area == Area::T ? words.timer : words.counter;
        warnings.eachNamingOthers(places, filled(what, {operandText(d, *places.front(), 0)}),
                                  words.started);
    }
    for (const auto& [key, index] : readOrder) {
        // The writes of the whole program are known by now, so one that stands further down than
        // the read also prevents the warning.
        if (written.anyWritten(key.area, bitsOf(key))) continue;
        const InstructionPlace& place = *firstRead[key];
        warnings.atInstruction(place, index,
                               filled(words.neverWritten, {operandText(d, place, index)}));
    }

    // Labels per block, subroutines per program.
    std::set<std::string> called;
    // Gathered over the whole program before the blocks are checked, so a call from a later block
    // counts. Names are compared as text and must match the block's name exactly.
    for (const InstructionPlace& place : instructions)
        if (is(place, "CALL") && place.operandCount >= 1) called.insert(operandText(d, place, 0));
    for (std::size_t b = 0; b < d.blocks().size(); ++b) {
        const BlockPlace& block = d.blocks()[b];
        // Starts empty for each block, since a JMP reaches only labels of its own block. The
        // networks are walked twice so that jumps forward and backward are both known before a
        // label is judged.
        std::set<std::int64_t> jumpedTo;
        for (const NetworkPlace& network : block.networks)
            for (std::size_t i = 0; i < network.instructionCount; ++i) {
                const InstructionPlace& place = instructions[network.firstInstruction + i];
                if (is(place, "JMP") && place.operands[0].number)
                    jumpedTo.insert(*place.operands[0].number);
            }
        for (const NetworkPlace& network : block.networks) {
            for (std::size_t i = 0; i < network.instructionCount; ++i) {
                const InstructionPlace& place = instructions[network.firstInstruction + i];
                if (is(place, "LBL") && place.operands[0].number &&
                    !jumpedTo.count(*place.operands[0].number))
                    warnings.atInstruction(place, 0,
                                           filled(words.neverJumpedTo, {operandText(d, place, 0)}));
            }
            // An empty network has no result that could go unused, so it gets no warning.
            if (network.instructionCount > 0 && !writesSomething(d, network))
                warnings.at(d.tokens()[network.token], filled(words.resultUnused, {network.id}));
        }
        // A block without a name token is marked at its opening keyword instead.
        if (block.kind == Token::SubroutineBlock && !called.count(block.name))
            warnings.at(d.tokens()[block.nameToken.value_or(block.token)],
                        filled(words.neverCalled, {block.name}));
    }
    return warnings.sorted();
}

std::vector<Diagnostic> programDiagnostics(const ProgramDocument& d) {
    if (const auto& error = d.loadError()) {
        Diagnostic diagnostic;
        diagnostic.severity = Severity::Error;
        diagnostic.start = error->start;
        diagnostic.end = error->end;
        // The load error gives only byte offsets, so the line is looked up from its start.
        diagnostic.line = d.lines().lineOf(error->start);
        diagnostic.message = error->message;
        return {diagnostic};
    }
    return programWarnings(d);
}

} // namespace zok::edit
