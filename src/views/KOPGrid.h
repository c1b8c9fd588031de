#pragma once
#include <memory>
#include <vector>

#include "views/KOPE.h"

namespace zok {

enum CellUse : int { FreeCell = 0, ElementCell = 1, WireCell = 2, CoveredCell = 3 };

// One unit of a rung: 20 characters wide, 7 lines high, its wire 4 lines below the top.
// The connector flags are independent of the use; any cell may carry them.
struct KOPCell {
    bool upLeft = false;
    bool upRight = false;
    bool downLeft = false;
    bool downRight = false;
    std::unique_ptr<KOPE> element; // only in the top-left cell of an element
    CellUse use = FreeCell;
};

// The position of a branch: the column just right of its last element, and its wire's row.
struct GridPos {
    int col = 0;
    int row = 0;
};

// Where the last walk down the left or right edge of a column ended: from `from` down to `to`
// its connectors are set (and, for a series walk, every row is taken from `col` on). The next
// walk from the same start resumes at `to`, so that N outputs stacked below one contact, or N
// parallel branches, take N steps and not N squared. Forgotten when a paste covers its cells.
struct EdgeRun {
    int col = -1; // no run
    int from = 0;
    int to = 0;
};

struct KOPGrid {
    int cols = 0;
    int rows = 0;
    std::vector<std::vector<KOPCell>> cells; // cells[row][col]
    EdgeRun seriesRun; // appendSeries: the left edge down to the first free row
    EdgeRun leftRun;   // pasteBelow: the left edge of column 0
    EdgeRun rightRun;  // appendParallel: the right edge where the branches meet

    KOPGrid() = default;
    ~KOPGrid() = default;
    KOPGrid(const KOPGrid&) = delete;
    KOPGrid& operator=(const KOPGrid&) = delete;
    KOPGrid(KOPGrid&& other) noexcept;
    KOPGrid& operator=(KOPGrid&& other) noexcept;

    KOPCell& cell(int row, int col) { return cells[row][col]; }
    const KOPCell& cell(int row, int col) const { return cells[row][col]; }
};

// Grid primitives. Columns come before rows in the arguments, as everywhere in the layout.
// A grid never holds more cells than this: a network of thousands of series contacts and
// as many parallel branches would otherwise ask for gigabytes.
constexpr long long maxGridCells = 4'000'000;

// Raises "KOP-network too large" beyond maxGridCells.
void grow(KOPGrid& grid, int cols, int rows);
// Moves src's cells (and their elements) into dst at (col, row); src is left empty.
void place(KOPGrid& dst, KOPGrid&& src, int col, int row);
void markWire(KOPGrid& grid, int col, int row);
KOPGrid wrapElement(std::unique_ptr<KOPE> element);
KOPGrid newWireGrid();

// Branch composition. p is the branch position in dst and moves; q is src's own position.
void appendSeries(KOPGrid& dst, KOPGrid&& src, GridPos& p, GridPos q);
void appendParallel(KOPGrid& dst, KOPGrid&& src, GridPos& p, GridPos q);
// g2 and g3 may be g1 itself (or g3 may be g2) when stack entries share a grid; g3 and p3 are
// null for an up counter. `counterPos` is the position of the counter within its own grid.
void joinCounterInputs(KOPGrid& g1, KOPGrid& g2, KOPGrid* g3, KOPGrid&& counter, GridPos& p1,
                       GridPos& p2, GridPos* p3, GridPos counterPos);

} // namespace zok
