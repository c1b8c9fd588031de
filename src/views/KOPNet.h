#pragma once
#include <memory>
#include <optional>
#include <string>

#include "views/InfoDraw.h"
#include "views/KOPGrid.h"

namespace zok {

struct Block;
struct InstrNode;
class Forces;
class Parameter;
class PowerFlow;

// One network of the ladder view. Points into the program for the block name.
struct KOPNetEntry {
    const std::string* blockName = nullptr; // null when the block has no name
    int number = 0;
    std::unique_ptr<KOPGrid> grid;
    std::unique_ptr<KOPNetEntry> next;

    KOPNetEntry() = default;
    ~KOPNetEntry(); // iterative: a program of many networks must not recurse once per entry
    KOPNetEntry(const KOPNetEntry&) = delete;
    KOPNetEntry& operator=(const KOPNetEntry&) = delete;
};

// The content of the ladder view: every network of the program laid out once, drawn with the
// operands' live values. The program must outlive it.
class KOPNet : public InfoDraw {
public:
    // Lays out every network of every block. On a layout error nothing is kept and the
    // CPUException passes on.
    void build(const Block* first);

    int width(KOPDraw& d) override;
    int height(KOPDraw& d) override;
    void draw(KOPDraw& d) override;

    // The layout as text, one block per network: the header, then every cell that is taken
    // or carries a connector.
    std::string describe() const;

    // The top of the entry at `index` (0-based, all networks in program order), for
    // scrolling to a network; -1 if there is none.
    int entryTop(KOPDraw& d, int index) const;

    KOPGrid* lastGrid = nullptr; // the grid of the last entry built
    std::unique_ptr<KOPNetEntry> entries;

    // Beyond the plain diagram, both off while null: the power flow of the CPU's last
    // complete scan (the CPU must record it: PowerFlow::watch), and an F beside the value of
    // every forced operand.
    const PowerFlow* powerFlow = nullptr;
    const Forces* forces = nullptr;
    // The element of the instruction with this index (InstrNode::index) gets a red frame,
    // as the one a run error stopped at; -1: none.
    int markedNode = -1;
};

// The ladder view of a program too large to lay out whole, as a picture of it is written: each
// network is laid out once to measure the view and once more to draw it, one at a time, so
// that no more than one layout is held. The same picture as KOPNet's; a layout error raises
// CPUException.
struct KOPExtent {
    int width = 0;
    int height = 0;
};
KOPExtent measureLadder(const Block* first, KOPDraw& d);
void drawLadder(const Block* first, KOPDraw& d, const PowerFlow* powerFlow, const Forces* forces);

// The ladder layout of one instruction list; raises CPUException when it cannot be drawn.
std::unique_ptr<KOPGrid> convertNetwork(const InstrNode* first);

// The operand's print text, or nothing for a null operand.
std::optional<std::string> operandText(const Parameter* operand);

// The stack of branches while an instruction list is converted.
inline constexpr int convertStackSize = 200;

} // namespace zok
