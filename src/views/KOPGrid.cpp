#include "views/KOPGrid.h"

#include <algorithm>
#include <utility>

#include "core/CPUException.h"

namespace zok {

namespace {

// A cell the layout wants to flag or wire. Branch positions normally lie inside the grid;
// where a malformed list leads one outside, the grid grows instead of being overrun.
KOPCell& reach(KOPGrid& grid, int row, int col) {
    if (row >= grid.rows || col >= grid.cols)
        grow(grid, std::max(grid.cols, col + 1), std::max(grid.rows, row + 1));
    return grid.cell(row, col);
}

// Where a walk down an edge from `from` may begin: where the same walk ended last time.
int resume(const EdgeRun& run, int col, int from, int limit) {
    return run.col == col && run.from == from && run.to <= limit ? run.to : from;
}

// Pastes src under everything in dst and joins the left edges of column 0 down to it.
void pasteBelow(KOPGrid& dst, KOPGrid&& src, GridPos& q) {
    const int n = dst.rows;
    place(dst, std::move(src), 0, n);
    q.row += n;
    for (int i = resume(dst.leftRun, 0, 0, n); i <= n; ++i) {
        KOPCell& c = reach(dst, i, 0);
        if (i != 0) c.upLeft = true;
        if (i != n) c.downLeft = true;
    }
    dst.leftRun = {0, 0, n};
}

// A run whose cells a paste of cols x rows at (col, row) overwrites is no longer known.
void forget(EdgeRun& run, int col, int row, int cols, int rows) {
    if (run.col >= col && run.col < col + cols && run.from < row + rows && run.to >= row)
        run = EdgeRun();
}

// Routes the branch ending at `lower` up the right edge of the last column to the row just
// below `upper`, where the counter's next input lead starts.
void joinRightBelow(KOPGrid& grid, const GridPos& upper, GridPos& lower) {
    const int r0 = lower.row;
    const int last = grid.cols - 1;
    for (int r = r0; r >= upper.row + 1; --r) {
        KOPCell& c = reach(grid, r, last);
        if (r != upper.row + 1) c.upRight = true;
        if (r != r0) c.downRight = true;
    }
    lower.row = r0 > upper.row ? upper.row + 1 : r0 + 1;
}

void appendWire(KOPGrid& grid, GridPos& p) {
    appendSeries(grid, newWireGrid(), p, {1, 0});
}

} // namespace

KOPGrid::KOPGrid(KOPGrid&& other) noexcept
    : cols(std::exchange(other.cols, 0)), rows(std::exchange(other.rows, 0)),
      cells(std::exchange(other.cells, {})), seriesRun(std::exchange(other.seriesRun, {})),
      leftRun(std::exchange(other.leftRun, {})), rightRun(std::exchange(other.rightRun, {})) {}

KOPGrid& KOPGrid::operator=(KOPGrid&& other) noexcept {
    if (this != &other) {
        cols = std::exchange(other.cols, 0);
        rows = std::exchange(other.rows, 0);
        cells = std::exchange(other.cells, {});
        seriesRun = std::exchange(other.seriesRun, {});
        leftRun = std::exchange(other.leftRun, {});
        rightRun = std::exchange(other.rightRun, {});
    }
    return *this;
}

void grow(KOPGrid& grid, int cols, int rows) {
    cols = std::max(cols, grid.cols);
    rows = std::max(rows, grid.rows);
    if (static_cast<long long>(cols) * rows > maxGridCells) raise("KOP-network too large");
    if (cols != grid.cols)
        for (auto& row : grid.cells)
            row.resize(cols);
    grid.cells.resize(rows);
    for (int r = grid.rows; r < rows; ++r)
        grid.cells[r].resize(cols);
    grid.cols = cols;
    grid.rows = rows;
}

void place(KOPGrid& dst, KOPGrid&& src, int col, int row) {
    // A grid shared by two stack entries would be pasted into itself.
    if (&dst == &src) raise("KOP-place in use");
    grow(dst, col + src.cols, row + src.rows);
    for (EdgeRun* run : {&dst.seriesRun, &dst.leftRun, &dst.rightRun})
        forget(*run, col, row, src.cols, src.rows);
    for (int r = 0; r < src.rows; ++r)
        for (int c = 0; c < src.cols; ++c) {
            KOPCell& target = dst.cell(row + r, col + c);
            if (target.use != FreeCell) raise("KOP-place in use");
            target = std::move(src.cell(r, c));
        }
    src = KOPGrid();
}

void markWire(KOPGrid& grid, int col, int row) {
    KOPCell& c = reach(grid, row, col);
    if (c.use != FreeCell) raise("Entry in use");
    c.use = WireCell;
}

KOPGrid wrapElement(std::unique_ptr<KOPE> element) {
    KOPGrid grid;
    grow(grid, element->width, element->height);
    for (auto& row : grid.cells)
        for (auto& c : row)
            c.use = CoveredCell;
    grid.cell(0, 0).use = ElementCell;
    grid.cell(0, 0).element = std::move(element);
    return grid;
}

KOPGrid newWireGrid() {
    KOPGrid grid;
    grow(grid, 1, 1);
    grid.cell(0, 0).use = WireCell;
    return grid;
}

void appendSeries(KOPGrid& dst, KOPGrid&& src, GridPos& p, GridPos q) {
    const int k = p.col;
    int r = resume(dst.seriesRun, k, p.row, dst.rows);
    // Something already stands to the right: go down the left edge of column k to the first
    // row that is free from k onward, or below the grid.
    if (k < dst.cols && r < dst.rows) {
        for (;;) {
            const auto& row = dst.cells[r];
            const bool free = std::all_of(row.begin() + k, row.end(),
                                          [](const KOPCell& c) { return c.use == FreeCell; });
            if (free) break;
            if (r != p.row) dst.cell(r, k).upLeft = true;
            dst.cell(r, k).downLeft = true;
            if (++r == dst.rows) break;
        }
    }
    place(dst, std::move(src), k, r);
    q.col += k;
    q.row += r;
    if (r != p.row) reach(dst, r, k).upLeft = true;
    dst.seriesRun = {k, p.row, r};
    p = q;
}

void appendParallel(KOPGrid& dst, KOPGrid&& src, GridPos& p, GridPos q) {
    pasteBelow(dst, std::move(src), q);
    // The shorter branch is drawn out with wire to where the longer one ends.
    const int m = std::max(p.col, q.col);
    for (int c = p.col; c < m; ++c)
        markWire(dst, c, p.row);
    for (int c = q.col; c < m; ++c)
        markWire(dst, c, q.row);
    if (m > 0) {
        for (int r = resume(dst.rightRun, m - 1, p.row, q.row); r <= q.row; ++r) {
            KOPCell& c = reach(dst, r, m - 1);
            if (r != p.row) c.upRight = true;
            if (r != q.row) c.downRight = true;
        }
        dst.rightRun = {m - 1, p.row, q.row};
    }
    p.col = m;
}

void joinCounterInputs(KOPGrid& g1, KOPGrid& g2, KOPGrid* g3, KOPGrid&& counter, GridPos& p1,
                       GridPos& p2, GridPos* p3, GridPos counterPos) {
    do
        appendWire(g1, p1);
    while (p1.col < g1.cols - 1);

    const bool ownSecond = &g2 != &g1;
    const bool thirdIsSecond = g3 == &g2; // compared before g2 is moved from
    const int secondOffset = g1.rows;
    if (ownSecond) {
        pasteBelow(g1, std::move(g2), p2);
        appendWire(g1, p2);
    }
    grow(g1, g1.cols + 1, g1.rows);
    while (p2.col < g1.cols)
        appendWire(g1, p2);
    joinRightBelow(g1, p1, p2);

    if (g3) {
        if (thirdIsSecond && ownSecond) {
            // Shared with the second branch: its cells came along with that paste.
            p3->row += secondOffset;
        } else if (g3 != &g1) {
            pasteBelow(g1, std::move(*g3), *p3);
            appendWire(g1, *p3);
        }
        grow(g1, g1.cols + 1, g1.rows);
        while (p3->col < g1.cols)
            appendWire(g1, *p3);
        joinRightBelow(g1, p2, *p3);
    }

    while (p1.col < g1.cols)
        appendWire(g1, p1);
    while (p2.col < g1.cols)
        appendWire(g1, p2);
    appendSeries(g1, std::move(counter), p1, counterPos);
}

} // namespace zok
