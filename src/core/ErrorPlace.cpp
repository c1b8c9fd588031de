/*
 * Copies the position and text of one instruction out of the program tree into plain values, and
 * separately words those values as a single line in the chosen language.
 */
#include "core/ErrorPlace.h"

#include "core/Glossary.h"
#include "core/Program.h"
#include "core/Writer.h"
#include "instructions/Operation.h"

namespace zok {

ErrorPlace placeOf(const Block* program, const Block& block, const Network& net,
                   const InstrNode& node) {
    ErrorPlace place;
    place.block = block.name;
    place.network = net.number;
    place.line = node.line;
    place.node = node.index;
    // Runs on across blocks: after a block of 3 networks, the second network of the next gets 4.
    // The match is by address; without one the index stays 0.
    int index = 0;
    for (const Block* b = program; b; b = b->next.get())
        for (const Network* n = b->networks.get(); n; n = n->next.get(), ++index)
            if (n == &net) place.networkIndex = index;
    // A node without an operation leaves the instruction text empty.
    if (const Operation* op = node.operation.get()) {
        StringWriter w;
        w.putString(op->mnemonic());
        // Each operand's text brings its own leading blank.
        for (const Parameter* p : {op->op1.get(), op->op2.get(), op->op3.get()})
            if (p) p->print(w);
        place.instruction = w.take();
    }
    return place;
}

std::string describePlace(const ErrorPlace& place, Language language) {
    std::string text =
        std::string(glossary("Netzwerk", language)) + " " + std::to_string(place.network);
    // An unnamed block drops the parentheses too.
    if (place.block) text += " (" + *place.block + ")";
    return text + ", " + glossary("Zeile", language) + " " + std::to_string(place.line) + ": " +
           place.instruction;
}

} // namespace zok
