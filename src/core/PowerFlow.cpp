/*
 * Records each node's bits in scan_ and swaps that array with shown_ when a scan ends or fails, so
 * readers never see a half-filled record.
 */
#include "core/PowerFlow.h"

#include <algorithm>

#include "core/Program.h"

namespace zok {

void PowerFlow::watch() {
    if (watchers_++ == 0) complete_ = false;
}

void PowerFlow::unwatch() {
    if (watchers_ > 0) --watchers_;
}

std::uint8_t PowerFlow::state(const InstrNode& node) const noexcept {
    // An index of -1 turns into a huge unsigned number and so also yields 0.
    if (!complete_ || static_cast<std::size_t>(node.index) >= shown_.size()) return 0;
    return shown_[static_cast<std::size_t>(node.index)];
}

void PowerFlow::resize(std::size_t nodes) {
    scan_.assign(nodes, 0);
    shown_.assign(nodes, 0);
    complete_ = false;
    failed_ = -1;
}

void PowerFlow::beginScan() noexcept {
    // After a swap scan_ holds an older record, whose bits would otherwise remain for nodes that
    // do not run.
    std::fill(scan_.begin(), scan_.end(), std::uint8_t{0});
}

void PowerFlow::endScan() noexcept {
    scan_.swap(shown_);
    complete_ = true;
    failed_ = -1;
}

void PowerFlow::failScan(int failedNode) noexcept {
    // Must come first, since endScan resets failed_ to -1.
    endScan();
    failed_ = failedNode;
}

} // namespace zok
