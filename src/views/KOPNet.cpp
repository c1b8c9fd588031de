/*
 * Turns instruction lists into ladder grids and draws them. convertNetwork walks one list with a
 * stack of branches: contacts open or extend a branch, stack operations join or copy branches,
 * outputs hang off the top one, and the top entry's grid becomes the network's layout.
 * KOPNet::build keeps these layouts in a linked list that width, height, draw, entryTop and
 * describe walk, while measureLadder and drawLadder make each layout afresh and drop it. Both ways
 * of drawing end in drawEntry, which colours wires through RungPower when a completed scan is at
 * hand. All vertical positions come from entryLines, so measuring and drawing must go on sharing
 * it.
 */
#include "views/KOPNet.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/CPUException.h"
#include "core/PowerFlow.h"
#include "core/Program.h"
#include "core/Writer.h"
#include "operands/Parameter.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {

// One branch on the convert stack. Entries share a grid after LPS, LRD and counters; the grid
// lives as long as one of them holds it.
struct Branch {
    std::shared_ptr<KOPGrid> grid;
    // Each entry has its own position even where the grid is shared, so one copy can move on while
    // another still marks the old branching point.
    GridPos pos;
};

// The bottom entry is an empty grid put there by the constructor and never popped, so at(0) is
// valid from the start and an empty instruction list yields a 0x0 grid instead of a failure.
class ConvertStack {
public:
    ConvertStack() {
        // Only a first allocation for ordinary networks; push may still go up to convertStackSize
        // entries.
        entries_.reserve(16);
        entries_.push_back({std::make_shared<KOPGrid>(), {0, 0}});
    }

    // Beyond the stack, or below its first entry, a list cannot be drawn.
    void push(Branch b) {
        // The size includes the bottom entry, so with a limit of 200 the list itself can have 199
        // branches open at once.
        if (size() == convertStackSize) raise("Entry in use");
        entries_.push_back(std::move(b));
    }
    Branch pop() {
        // Two are needed although one is removed, because the bottom entry has to stay.
        need(2);
        Branch b = std::move(entries_.back());
        entries_.pop_back();
        return b;
    }
    void need(int count) const {
        if (size() < count) raise("Entry in use");
    }
    // 0 is the top entry, 1 the one below it, and so on.
    Branch& at(int fromTop) { return entries_[entries_.size() - 1 - fromTop]; }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<Branch> entries_;
};

// The width class to compare with InPlaceInfo::width: 0, 1 or 2, where MOVD and MOVR share 2. Any
// other mnemonic gives -1 and so is never merged.
int moveWidth(const char* mnemonic) {
    if (std::strcmp(mnemonic, "MOVB") == 0) return 0;
    if (std::strcmp(mnemonic, "MOVW") == 0) return 1;
    if (std::strcmp(mnemonic, "MOVD") == 0 || std::strcmp(mnemonic, "MOVR") == 0) return 2;
    return -1;
}

// A move whose target the next operation works on in place is shown inside that
// operation's box, at the pin of the accumulated input.
InPlaceInfo mergedMove(const Operation& move, const Operation& next) {
    const int width = moveWidth(move.mnemonic());
    if (width < 0) return {};
    const InPlaceInfo i = next.inPlaceOperand();
    // Pin 0 means that the next operation has no operand it works on in place. The widths must
    // agree too, so a MOVW (1) is not merged into an operation whose operand has width 2.
    if (i.pin == 0 || i.width != width) return {};
    // Operands are compared by their printed text, so the merge happens only if both print exactly
    // alike. A missing operand on either side rules it out.
    const auto target = operandText(move.op2.get());
    const auto inPlace = operandText(i.operand);
    if (!target || !inPlace || *target != *inPlace) return {};
    // The result carries the move's source operand as a plain pointer into the program, which is
    // why the program must outlive the grid.
    return {i.pin, move.op1.get(), i.width};
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// An OLD or ULD right after LPS or LRD would paste a grid into itself.
void requireDistinct(const Branch& a, const Branch& b) {
    if (a.grid == b.grid) raise("KOP-place in use");
}

// Only OLD, ULD, LPS, LRD and LPP change the stack; every other mnemonic without an element falls
// through and leaves the layout as it is.
void convertStackOperation(ConvertStack& stack, const char* mnemonic) {
    if (std::strcmp(mnemonic, "OLD") == 0 || std::strcmp(mnemonic, "ULD") == 0) {
        // The depth is checked before at(1) is read; pop() alone would check too late for
        // requireDistinct.
        stack.need(2);
        requireDistinct(stack.at(0), stack.at(1));
        // The popped copy keeps its grid alive while the cells are moved out of it. The reference
        // to the entry below is taken after the pop, when that entry has become the top.
        Branch top = stack.pop();
        Branch& below = stack.at(0);
        if (mnemonic[0] == 'O')
            appendParallel(*below.grid, std::move(*top.grid), below.pos, top.pos);
        else
            appendSeries(*below.grid, std::move(*top.grid), below.pos, top.pos);
    } else if (std::strcmp(mnemonic, "LPS") == 0) {
        // Copies the top entry: both now share one grid, but later contacts move only the upper
        // position, and the lower one still marks the branching point.
        stack.push(stack.at(0));
    } else if (std::strcmp(mnemonic, "LRD") == 0) {
        stack.need(2);
        // Takes the saved position again without using it up. After LPS and two series contacts
        // the top may stand at column 3; LRD sets it back to, say, column 1 for the next output.
        stack.at(0) = stack.at(1);
    } else if (std::strcmp(mnemonic, "LPP") == 0) {
        stack.pop();
    }
}

// Applies one operation to the stack. Contacts, counters and outputs differ in what they do to the
// positions: a contact moves the top one, a counter rewrites two or three, and an output moves
// none.
void convertOperation(ConvertStack& stack, const InstrNode& node, InPlaceInfo merge) {
    const Operation& o = *node.operation;
    const LadderKind kind = o.ladderKind();
    if (kind == LadderKind::NoElement) {
        convertStackOperation(stack, o.mnemonic());
        return;
    }
    std::unique_ptr<KOPE> element = makeElement(o, merge);
    // An operation for which makeElement gives nothing is left out of the diagram, and the stack
    // stays unchanged.
    if (!element) return;
    // The link back to the instruction is what RungPower uses to look up the scan's record and
    // drawEntry to find the marked element. It must be set before the element is moved into a
    // grid.
    element->node = &node;
    switch (kind) {
    case LadderKind::Contact: {
        KOPGrid g = wrapElement(std::move(element));
        const char* m = o.mnemonic();
        if (startsWith(m, "LD")) {
            // A contact is one column wide, so the new branch's position is column 1, row 0, just
            // right of it.
            stack.push({std::make_shared<KOPGrid>(std::move(g)), {1, 0}});
        } else {
            // Without LD the contact joins the current branch: a mnemonic beginning with O goes
            // parallel to it, any other in series. If no LD came before, that branch is the bottom
            // entry's empty grid.
            Branch& top = stack.at(0);
            if (startsWith(m, "O"))
                appendParallel(*top.grid, std::move(g), top.pos, {1, 0});
            else
                appendSeries(*top.grid, std::move(g), top.pos, {1, 0});
        }
        break;
    }
    case LadderKind::UpCounter: {
        stack.need(2);
        Branch& first = stack.at(1);
        Branch& second = stack.at(0);
        // The first input continues right of the counter, at the counter's top row.
        joinCounterInputs(*first.grid, *second.grid, nullptr, wrapElement(std::move(element)),
                          first.pos, second.pos, nullptr, {2, 0});
        // All inputs now lie in the first grid, so the second entry must point there as well; its
        // position was already updated by the join. Neither entry is popped, so later stack
        // operations still find both.
        second.grid = first.grid;
        break;
    }
    case LadderKind::UpDownCounter: {
        stack.need(3);
        Branch& first = stack.at(2);
        Branch& second = stack.at(1);
        Branch& third = stack.at(0);
        joinCounterInputs(*first.grid, *second.grid, third.grid.get(),
                          wrapElement(std::move(element)), first.pos, second.pos, &third.pos,
                          {2, 0});
        // As with the up counter, the entries stay on the stack and are redirected to the one grid
        // that now holds the cells. Leaving one on its old grid would pair a new position with
        // cells that have moved away.
        second.grid = first.grid;
        third.grid = first.grid;
        break;
    }
    default: {
        // Outputs hang off the branch without moving it, so several stack up on its left.
        Branch& top = stack.at(0);
        // appendSeries moves the position it is given, so it gets a copy. With the branch at
        // column 1, a first and a second output both start from column 1, the second one in a
        // lower row.
        GridPos p = top.pos;
        appendSeries(*top.grid, wrapElement(std::move(element)), p, {1, 0});
        break;
    }
    }
}

void describeCell(std::string& out, const KOPCell& c, int row, int col) {
    // Indexed by CellUse, so the order must follow the enum's values 0 to 3.
    static const char* const uses[] = {"free", "element", "wire", "covered"};
    out += "  (" + std::to_string(row) + ',' + std::to_string(col) + ") ";
    out += uses[c.use];
    if (c.element && c.element->op) {
        const Operation& op = *c.element->op;
        out += ' ';
        out += op.mnemonic();
        // Operand texts bring their own leading blank.
        for (const Parameter* p : {op.op1.get(), op.op2.get(), op.op3.get()})
            if (auto text = operandText(p)) out += *text;
        const InPlaceInfo& m = c.element->merge;
        if (m.pin != 0) {
            out += " merge " + std::to_string(m.pin);
            if (auto text = operandText(m.operand)) out += *text;
        }
    }
    if (c.upLeft) out += " upLeft";
    if (c.upRight) out += " upRight";
    if (c.downLeft) out += " downLeft";
    if (c.downRight) out += " downRight";
    out += '\n';
}

void drawHeader(KOPDraw& d, const KOPNetEntry& e, int y) {
    std::string header = "Network " + std::to_string(e.number);
    if (e.blockName) header += " (" + *e.blockName + ")";
    d.text(10, y + d.lineHeight(), header.c_str());
}

// Power at the wire level of every cell edge of one network: point (edge, row), edge 0 the
// rail. Wire cells and vertical connectors join points into nets, as they are drawn; a net
// is powered when the right side of a contact in it was, or when it touches the rail of a
// network that ran. Contacts, coils and boxes take their own state from the scan's record.
class RungPower {
public:
    // Works in three passes that must keep their order: join the points into nets, mark the nets
    // that have a source, then copy each net's mark to its points. Marking before the last join
    // could leave the mark on a point that is no longer a root.
    RungPower(const KOPGrid& g, const PowerFlow& flow) : g_(g), flow_(flow) {
        // A row of n cells has n + 1 edges, so a grid of 3 columns and 2 rows has 8 points.
        const int points = (g.cols + 1) * g.rows;
        root_.resize(static_cast<std::size_t>(points));
        for (int i = 0; i < points; ++i)
            root_[static_cast<std::size_t>(i)] = i;
        bool ran = false;
        for (int r = 0; r < g.rows; ++r)
            for (int k = 0; k < g.cols; ++k) {
                // Only wire cells connect their two edges. An element does not, since whether
                // power passes it is a matter of its own state.
                const KOPCell& c = g.cell(r, k);
                if (c.use == WireCell) join(id(k, r), id(k + 1, r));
                if (c.element) ran = ran || (bits(*c.element) & PowerFlow::Ran);
            }
        // Two rows are connected only where the upper one has a connector down and the lower one a
        // connector up on the same edge; half a connector joins nothing.
        for (int e = 0; e <= g.cols; ++e)
            for (int r = 0; r + 1 < g.rows; ++r)
                if (down(e, r) && up(e, r + 1)) join(id(e, r), id(e, r + 1));
        std::vector<char> source(root_.size(), 0);
        for (int r = 0; r < g.rows; ++r) {
            // The rail feeds every row at edge 0, but only if some element of this network has the
            // Ran bit. A network that was jumped over thus shows no power from the rail.
            if (ran) source[find(id(0, r))] = 1;
            for (int k = 0; k < g.cols; ++k) {
                const KOPCell& c = g.cell(r, k);
                // A contact feeds the point at its right edge, k + 1, and through it the whole net
                // there, including parallel branches that meet at that point.
                if (c.element && c.element->op->ladderKind() == LadderKind::Contact &&
                    (bits(*c.element) & PowerFlow::Out))
                    source[find(id(k + 1, r))] = 1;
            }
        }
        powered_.resize(root_.size());
        for (std::size_t i = 0; i < root_.size(); ++i)
            powered_[i] = source[find(static_cast<int>(i))];
    }

    // Edge 0 is the rail, which is always drawn plain.
    bool at(int edge, int row) const {
        return edge > 0 && powered_[static_cast<std::size_t>(id(edge, row))];
    }

    // A contact's left side comes from the net it touches, its right side from its own recorded
    // result. Counters and other elements take their inputs directly from the record, not from the
    // nets.
    ElementLook look(const KOPE& e, int col, int row) const {
        ElementLook l;
        l.power = true;
        const std::uint8_t b = bits(e);
        const LadderKind kind = e.op->ladderKind();
        if (kind == LadderKind::Contact) {
            l.left = powered_[static_cast<std::size_t>(id(col, row))];
            l.right = b & PowerFlow::Out;
        } else if (kind == LadderKind::UpCounter) {
            // The recorded bits go to the leads in reverse: In belongs to the last lead, index 1
            // here and index 2 for an up-down counter, and the deeper stack bits to the leads
            // before it.
            l.leads[0] = b & PowerFlow::Below;
            l.leads[1] = b & PowerFlow::In;
        } else if (kind == LadderKind::UpDownCounter) {
            l.leads[0] = b & PowerFlow::Below2;
            l.leads[1] = b & PowerFlow::Below;
            l.leads[2] = b & PowerFlow::In;
        } else {
            l.left = b & PowerFlow::In;
        }
        return l;
    }

private:
    // Points are numbered row by row: with 3 columns, edge 2 of row 1 is 1 * 4 + 2 = 6.
    int id(int edge, int row) const { return row * (g_.cols + 1) + edge; }
    // An element without an instruction reads as having no bits set, and so no power.
    std::uint8_t bits(const KOPE& e) const { return e.node ? flow_.state(*e.node) : 0; }
    // A connector on edge e, between the wire of row r and the row's bottom or top.
    bool down(int e, int r) const {
        // An edge between two cells belongs to both, and its connector may be stored in either: as
        // a left flag of the cell to the right or a right flag of the cell to the left. The checks
        // on e keep the outer edges inside the grid.
        return (e < g_.cols && g_.cell(r, e).downLeft) || (e > 0 && g_.cell(r, e - 1).downRight);
    }
    bool up(int e, int r) const {
        return (e < g_.cols && g_.cell(r, e).upLeft) || (e > 0 && g_.cell(r, e - 1).upRight);
    }
    // A root is a point that is its own parent. On the way up each visited point is hung on its
    // grandparent, which keeps later searches short: in a chain 1, 2, 3 with root 3, find(1)
    // leaves 1 pointing straight at 3.
    std::size_t find(int i) {
        while (root_[static_cast<std::size_t>(i)] != i) {
            int& parent = root_[static_cast<std::size_t>(i)];
            parent = root_[static_cast<std::size_t>(parent)];
            i = parent;
        }
        return static_cast<std::size_t>(i);
    }
    void join(int a, int b) { root_[find(a)] = static_cast<int>(find(b)); }

    // Both are held by reference, so the object may not outlive the grid or the record; drawEntry
    // keeps it only for one network.
    const KOPGrid& g_;
    const PowerFlow& flow_;
    std::vector<int> root_;
    std::vector<char> powered_;
};

// The lines one network takes: 7 per row plus 7 for header and gap; none without a grid.
int entryLines(const KOPNetEntry& e) {
    // Two rows take 21 lines. A grid without rows still takes 7, so that its header has room.
    return e.grid ? 7 * (e.grid->rows + 1) : 0;
}

// One network from its top at y, entryLines(e) lines high.
// Without power (null) not one pen is set: the plain diagram.
void drawEntry(KOPDraw& d, const KOPNetEntry& e, int y, const PowerFlow* flow, const Forces* forces,
               int markedNode) {
    const int cw = d.charWidth(), lh = d.lineHeight();
    const KOPGrid& g = *e.grid;
    std::optional<RungPower> power;
    if (flow) power.emplace(g, *flow);
    // Without a power flow this does nothing, so wires and connectors are drawn with whatever pen
    // is already set.
    const auto pen = [&](bool on) {
        if (power) d.setPen(on ? powerPen : plainPen);
    };
    drawHeader(d, e, y);
    // The header uses 4 of the 7 extra lines; the other 3 remain as the gap below the last row.
    y += 4 * lh;
    pen(false);
    d.line(1, y, 1, y + 7 * lh * g.rows);
    for (int r = 0; r < g.rows; ++r) {
        int x = 1;
        for (int k = 0; k < g.cols; ++k) {
            const KOPCell& c = g.cell(r, k);
            const KOPCell* left = k > 0 ? &g.cell(r, k - 1) : nullptr;
            const KOPCell* right = k < g.cols - 1 ? &g.cell(r, k + 1) : nullptr;
            const int wire = y + 4 * lh, bottom = y + 7 * lh, edge = x + 20 * cw;
            if (c.element) {
                ElementLook look = power ? power->look(*c.element, k, r) : ElementLook{};
                // Set with or without power flow, as the mark for forced operands does not depend
                // on a scan being shown.
                look.forces = forces;
                c.element->drawWith(d, x, y, look);
                if (markedNode >= 0 && c.element->node && c.element->node->index == markedNode) {
                    // Inside the element's cells, clear of the wires at their edges.
                    d.setPen(markPen);
                    drawRect(d, x + 2, y + lh, x + 20 * cw * c.element->width - 2,
                             y + 7 * lh * c.element->height - lh / 2);
                    // Set directly because pen() does nothing without a power flow, and the mark's
                    // colour would then stay on for everything drawn after it.
                    d.setPen(plainPen);
                    pen(false);
                }
            } else if (c.use == WireCell) {
                pen(power && power->at(k, r));
                d.line(x, wire, edge, wire);
            }
            const bool leftOn = power && power->at(k, r);
            const bool rightOn = power && power->at(k + 1, r);
            // A connector stored in either neighbour is drawn from both cells. Both ask for the
            // power of the same edge, so the second stroke has the same colour as the first.
            if (c.upLeft || (left && left->upRight)) {
                pen(leftOn);
                d.line(x, y, x, wire);
            }
            if (c.downLeft || (left && left->downRight)) {
                pen(leftOn);
                d.line(x, wire, x, bottom);
            }
            if (c.upRight || (right && right->upLeft)) {
                pen(rightOn);
                d.line(edge, y, edge, wire);
            }
            if (c.downRight || (right && right->downLeft)) {
                pen(rightOn);
                d.line(edge, wire, edge, bottom);
            }
            x = edge;
        }
        y += 7 * lh;
    }
    pen(false);
}

} // namespace

KOPNetEntry::~KOPNetEntry() {
    std::unique_ptr<KOPNetEntry> rest = std::move(next);
    // Each assignment takes the next entry out before the old one is destroyed, so that one's own
    // destructor finds an empty chain and returns at once.
    while (rest)
        rest = std::move(rest->next);
}

std::optional<std::string> operandText(const Parameter* operand) {
    if (!operand) return std::nullopt;
    StringWriter w;
    operand->print(w);
    return w.take();
}

std::unique_ptr<KOPGrid> convertNetwork(const InstrNode* first) {
    ConvertStack stack;
    for (const InstrNode* node = first; node; node = node->next.get()) {
        // Nodes without an operation draw nothing. One standing between a move and the next
        // operation also prevents the merge, since only the direct successor is looked at.
        if (!node->operation) continue;
        InPlaceInfo merge;
        if (const InstrNode* next = node->next.get(); next && next->operation) {
            merge = mergedMove(*node->operation, *next->operation);
            // The move shows inside the next operation's element.
            if (merge.pin != 0) node = next;
        }
        convertOperation(stack, *node, merge);
    }
    // The top entry is the result, so anything on other grids further down is not part of it.
    // Moving the cells out is fine even if several entries share the grid, as the stack ends here.
    return std::make_unique<KOPGrid>(std::move(*stack.at(0).grid));
}

void KOPNet::build(const Block* first) {
    // lastGrid points into the entries, so both are cleared together, before anything can raise.
    entries.reset();
    lastGrid = nullptr;
    // Built aside and installed whole: a network that cannot be drawn leaves nothing behind.
    std::unique_ptr<KOPNetEntry> head;
    // Points at the link where the next entry goes, so appending needs no walk down the list and
    // the first entry needs no special case.
    std::unique_ptr<KOPNetEntry>* tail = &head;
    KOPGrid* last = nullptr;
    for (const Block* b = first; b; b = b->next.get())
        for (const Network* n = b->networks.get(); n; n = n->next.get()) {
            auto entry = std::make_unique<KOPNetEntry>();
            entry->blockName = b->name ? &*b->name : nullptr;
            entry->number = n->number;
            entry->grid = convertNetwork(n->instructions.get());
            last = entry->grid.get();
            *tail = std::move(entry);
            tail = &(*tail)->next;
        }
    entries = std::move(head);
    lastGrid = last;
}

int KOPNet::width(KOPDraw& d) {
    int widest = 0;
    for (const KOPNetEntry* e = entries.get(); e; e = e->next.get())
        if (e->grid) widest = std::max(widest, e->grid->cols);
    // Each column is 20 characters wide, with 20 more as margin: 5 columns give 120 characters.
    return (20 * widest + 20) * d.charWidth();
}

int KOPNet::height(KOPDraw& d) {
    // Starts with 7 spare lines: networks of 1 and 2 rows need 7 + 14 + 21 = 42.
    int lines = 7;
    for (const KOPNetEntry* e = entries.get(); e; e = e->next.get())
        lines += entryLines(*e);
    return lines * d.lineHeight();
}

void KOPNet::draw(KOPDraw& d) {
    const int lh = d.lineHeight();
    VisibleRect visible;
    const bool clipped = d.visibleRect(visible);
    // Until a scan has completed under watch there is nothing to show.
    const PowerFlow* shown = powerFlow && powerFlow->complete() ? powerFlow : nullptr;
    int y = 0;
    for (const KOPNetEntry* e = entries.get(); e; e = e->next.get()) {
        if (!e->grid) continue;
        const int extent = entryLines(*e) * lh;
        // Entries run from top to bottom, so the first one starting below the visible part ends
        // the loop. One that ends above it is not drawn, but its height still counts towards y.
        if (clipped && y >= visible.y + visible.height) break;
        if (!clipped || y + extent > visible.y) drawEntry(d, *e, y, shown, forces, markedNode);
        y += extent;
    }
}

namespace {

// Every network of the program laid out in turn, each one dropped before the next.
template <class F> void forEachLayout(const Block* first, F f) {
    for (const Block* b = first; b; b = b->next.get())
        for (const Network* n = b->networks.get(); n; n = n->next.get()) {
            KOPNetEntry entry;
            entry.blockName = b->name ? &*b->name : nullptr;
            entry.number = n->number;
            entry.grid = convertNetwork(n->instructions.get());
            f(entry);
        }
}

} // namespace

// Uses the same sums as KOPNet::width and height; a change in one has to be made in the other, or
// the picture no longer fits its contents.
KOPExtent measureLadder(const Block* first, KOPDraw& d) {
    int widest = 0;
    int lines = 7;
    forEachLayout(first, [&](const KOPNetEntry& e) {
        if (e.grid) widest = std::max(widest, e.grid->cols);
        lines += entryLines(e);
    });
    return {(20 * widest + 20) * d.charWidth(), lines * d.lineHeight()};
}

// Draws every network without clipping or a marked element. The layouts are made again here, so
// the program must not change between measuring and drawing.
void drawLadder(const Block* first, KOPDraw& d, const PowerFlow* powerFlow, const Forces* forces) {
    const PowerFlow* shown = powerFlow && powerFlow->complete() ? powerFlow : nullptr;
    int y = 0;
    forEachLayout(first, [&](const KOPNetEntry& e) {
        if (!e.grid) return;
        drawEntry(d, e, y, shown, forces, -1);
        y += entryLines(e) * d.lineHeight();
    });
}

// Adds up the heights of the entries before the wanted one, just as draw moves its y. A negative
// index, or one past the last entry, matches nothing and gives -1.
int KOPNet::entryTop(KOPDraw& d, int index) const {
    int y = 0, i = 0;
    for (const KOPNetEntry* e = entries.get(); e; e = e->next.get(), ++i) {
        if (i == index) return y;
        y += entryLines(*e) * d.lineHeight();
    }
    return -1;
}

std::string KOPNet::describe() const {
    std::string out;
    for (const KOPNetEntry* e = entries.get(); e; e = e->next.get()) {
        out += "Network " + std::to_string(e->number);
        if (e->blockName) out += " (" + *e->blockName + ")";
        const int cols = e->grid ? e->grid->cols : 0, rows = e->grid ? e->grid->rows : 0;
        out += ": " + std::to_string(cols) + 'x' + std::to_string(rows) + '\n';
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < cols; ++k) {
                const KOPCell& c = e->grid->cell(r, k);
                // A free cell is still listed when it has a connector, since the flags do not
                // depend on the use.
                if (c.use != FreeCell || c.upLeft || c.upRight || c.downLeft || c.downRight)
                    describeCell(out, c, r, k);
            }
    }
    return out;
}

} // namespace zok
