// The compiled steps in words, for the tests and for whoever reads what the install made.
#include <cstddef>
#include <cstdio>
#include <string>

#include "core/CompiledProgram.h"
#include "core/Program.h"
#include "instructions/Operation.h"

namespace zok {

namespace {

using Step = CompiledProgram::Step;

const char* codeName(CompiledProgram::Code code) {
    // In the order of the codes.
    static const char* const names[] = {"Bit",        "Word1",       "Word2", "Word4",
                                        "Start",      "End",         "Set",   "Reset",
                                        "RisingEdge", "FallingEdge", "Call",  "Skip"};
    // Skip bounds the table: a code placed after it prints "?" until both the names and this test
    // are extended.
    return code <= CompiledProgram::Skip ? names[code] : "?";
}

struct Named {
    unsigned value;
    const char* name;
};

// N comes from the array itself, so a table can grow without a count. Only an exact value matches.
template <std::size_t N> const char* nameOf(const Named (&table)[N], unsigned value) {
    for (const Named& entry : table)
        if (entry.value == value) return entry.name;
    return "?";
}

const char* areaName(unsigned area) {
    // Sized by areaCount: a name too many fails to compile, but one too few leaves a null pointer
    // that the bound below does not catch.
    static const char* const names[CompiledProgram::areaCount] = {"E", "A",  "M",     "V",
                                                                  "S", "SM", "stack", "constants"};
    return area < CompiledProgram::areaCount ? names[area] : "?";
}

// A bit step's pair: an area read (and its contact's store to the scratch bytes), a coil's
// area, or one of the pairs a network's start reads its top through.
std::string pairName(unsigned pair) {
    if (pair < 8) return areaName(pair);
    // These two pairs lie in the coil range, so they must be tested before it, or they would print
    // as coils of the stack and the constants.
    if (pair == CompiledProgram::storedTo(CompiledProgram::AreaStack)) return "start";
    if (pair == CompiledProgram::storedTo(CompiledProgram::AreaConstants)) return "start-on-top";
    // A coil's pair is its area plus 8: pair 9 prints "coil A".
    if (pair < 16) return std::string("coil ") + areaName(pair - 8);
    return "?";
}

// A table is read at position bit + 2 * top. One set only at position 3, where both are 1, is
// therefore "and".
const char* truthName(unsigned table) {
    using T = CompiledProgram::Truth;
    static const Named names[] = {
        {T::bit, "bit"},  {T::notBit, "not-bit"}, {T::andBit, "and"},   {T::andNot, "and-not"},
        {T::orBit, "or"}, {T::orNot, "or-not"},   {T::keepTop, "keep"}, {T::notTop, "not-top"}};
    return nameOf(names, table);
}

// Position 0 of a relation stands for in above out, 1 for equal and 2 for in below out, so ">="
// has 0 and 1 set. A negated comparison shows in the truth name: unequal prints as "==" with
// "not-bit".
const char* relationName(unsigned relations) {
    using R = CompiledProgram::Relation;
    static const Named names[] = {{R::equal, "=="}, {R::greaterEqual, ">="}, {R::lessEqual, "<="}};
    return nameOf(names, relations);
}

// The kind must be 0 to 3; there is no "?" for other values.
const char* kindName(unsigned kind) {
    static const char* const names[] = {"compare", "move", "add", "subtract"};
    return names[kind];
}

// What a step's bytes mean depends on its code, so each case calls only the accessors that fit it.
std::string fields(const Step& s) {
    char line[160];
    switch (s.code) {
    case CompiledProgram::Bit:
        std::snprintf(line, sizeof line, " %s byte %u mask 0x%02X truth %s",
                      pairName(s.pair()).c_str(), unsigned{s.byte()}, unsigned{s.mask()},
                      truthName(s.truth()));
        break;
    case CompiledProgram::Word1:
    case CompiledProgram::Word2:
    case CompiledProgram::Word4:
        std::snprintf(line, sizeof line, " %s %s byte %u, %s byte %u", kindName(s.kind()),
                      areaName(s.inArea()), unsigned{s.inByte()}, areaName(s.outArea()),
                      unsigned{s.outByte()});
        if (s.kind() == CompiledProgram::Compare) {
            // The copy is needed because snprintf must not read from the buffer it is writing to.
            const std::string head = line;
            std::snprintf(line, sizeof line, "%s %s truth %s", head.c_str(),
                          relationName(s.relations()), truthName(s.contactTruth()));
        }
        break;
    case CompiledProgram::Set:
    case CompiledProgram::Reset:
        // Set and Reset hold the plain area, which fastRun turns into the storing pair itself, so
        // areaName is enough here.
        std::snprintf(line, sizeof line, " %s byte %u mask 0x%02X", areaName(s.pair()),
                      unsigned{s.byte()}, unsigned{s.mask()});
        break;
    case CompiledProgram::RisingEdge:
    case CompiledProgram::FallingEdge:
        std::snprintf(line, sizeof line, " memory %u", unsigned(s.entry()));
        break;
    default:
        // The buffer is still uninitialised here and is returned as a string, so it must be ended.
        line[0] = 0;
        break;
    }
    return line;
}

} // namespace

std::string CompiledProgram::listing() const {
    std::string out;
    // Block names and mnemonics can be of any length, so they are appended to out directly and not
    // through this buffer.
    char line[64];
    // In program order, not in the lookup's order by address.
    for (const Block* block = source_; block; block = block->next.get())
        for (const CompiledBlock& compiled : blocks_) {
            if (compiled.source != block) continue;
            out += "block " + block->name.value_or("") + "\n";
            // n counts through the networks of all blocks, while the printed number starts at 1 in
            // each: with first 5, n 7 prints as network 3.
            for (std::uint32_t n = compiled.first; n < compiled.end; ++n) {
                const CompiledNetwork& net = networks_[n];
                std::snprintf(line, sizeof line, "network %u%s%s%s\n", n - compiled.first + 1,
                              net.walked ? " walked" : "", net.mostlyCalls ? " calls" : "",
                              net.standsAlone ? " alone" : "");
                out += line;
                // A network does not store its end: it stops where the next one starts, or at the
                // block's End step if it is the last.
                const std::uint32_t last =
                    n + 1 < compiled.end ? networks_[n + 1].start : compiled.endStep;
                for (std::uint32_t k = net.start; k < last; ++k) {
                    const Step& s = steps_[k];
                    std::snprintf(line, sizeof line, "%6u %-11s d%u", k, codeName(s.code),
                                  unsigned{s.depth});
                    out += line;
                    out += fields(s);
                    if (s.code == Call) out += std::string(" ") + calls_[s.entry()]->mnemonic();
                    out += '\n';
                }
            }
            // The End step belongs to no network, so the loops above miss it. A block without
            // networks still prints this line.
            std::snprintf(line, sizeof line, "%6u %-11s d%u\n", compiled.endStep, "End",
                          unsigned{steps_[compiled.endStep].depth});
            out += line;
        }
    return out;
}

} // namespace zok
