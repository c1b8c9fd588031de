#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zok {

struct InstrNode;

// What the scan saw at each instruction, kept for the ladder view's power flow. The CPU
// records only while someone watches, and a scan's record is shown once the scan has
// completed; a scan that fails is shown as far as it got, so the picture agrees with the
// values the error left behind.
class PowerFlow {
public:
    // Per node, of its last execution in the scan.
    enum Bits : std::uint8_t {
        Ran = 1,     // executed outside a closed sequence-control segment
        Out = 2,     // the top of the stack afterwards: the result after a contact
        In = 4,      // the top of the stack before: the input of a coil, box or timer
        Below = 8,   // the entry under the top before: a counter's second-last input
        Below2 = 16, // two under the top: the first input of an up/down counter
    };

    // Watchers are counted: a view that opens and one that closes do not disturb another.
    // A new first watcher starts from nothing recorded.
    void watch();
    void unwatch();
    bool active() const noexcept { return watchers_ > 0; }

    // True once a scan has completed under watch; until then nothing is powered.
    bool complete() const noexcept { return complete_; }
    // The node's bits in the last completed scan; 0 if it did not run there.
    std::uint8_t state(const InstrNode& node) const noexcept;

    // The CPU's side. `nodes` is the number of nodes of the installed program.
    void resize(std::size_t nodes);
    void beginScan() noexcept;
    void record(int index, std::uint8_t bits) noexcept {
        if (static_cast<std::size_t>(index) < scan_.size())
            scan_[static_cast<std::size_t>(index)] = bits;
    }
    void endScan() noexcept;
    // The scan stopped at the node with this index (-1: outside an instruction); what it
    // recorded up to there is shown.
    void failScan(int failedNode) noexcept;
    // The node the shown scan stopped at, or -1 when it completed.
    int failedNode() const noexcept { return failed_; }

private:
    int watchers_ = 0;
    bool complete_ = false;
    int failed_ = -1;
    std::vector<std::uint8_t> scan_;  // the scan in progress
    std::vector<std::uint8_t> shown_; // the last completed scan
};

// Watches for as long as it lives: a view that shows power flow holds one.
class PowerFlowWatch {
public:
    explicit PowerFlowWatch(PowerFlow& flow) : flow_(flow) { flow_.watch(); }
    ~PowerFlowWatch() { flow_.unwatch(); }
    PowerFlowWatch(const PowerFlowWatch&) = delete;
    PowerFlowWatch& operator=(const PowerFlowWatch&) = delete;

private:
    PowerFlow& flow_;
};

} // namespace zok
