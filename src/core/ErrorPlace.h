#pragma once
#include <optional>
#include <string>

#include "core/Language.h"

namespace zok {

struct Block;
struct Network;
struct InstrNode;

// Where a run-time error happened: the instruction that raised it. Values, not pointers:
// the error outlives the scan and may outlive the program.
struct ErrorPlace {
    std::optional<std::string> block; // the block's name
    int network = 0;                  // the number written after NETWORK
    int networkIndex = 0;             // 0-based among all networks of the program, in file order
    int line = 0;                     // the line of the instruction's mnemonic; 0 unknown
    std::string instruction;          // mnemonic and operands, as the ladder view names them
    int node = -1;                    // the instruction's index in the program (InstrNode::index)
};

// The place of `node` in network `net` of `block`; `program` is the first block.
ErrorPlace placeOf(const Block* program, const Block& block, const Network& net,
                   const InstrNode& node);

// "Netzwerk N (BLOCK), Zeile L: INSTRUCTION", as the error box shows it under the message; in
// English "Network N (BLOCK), line L: INSTRUCTION".
std::string describePlace(const ErrorPlace& place, Language language = Language::German);

} // namespace zok
