#pragma once
#include <optional>

#include "core/PowerFlow.h"
#include "views/InfoDraw.h"
#include "views/KOPNet.h"

namespace zok {

class CPU;

// The content of the view "KOP": the ladder of the CPU's program with its live values, an F
// beside every forced operand, the power flow of the last scan while it is shown (a scan
// stopped by a run error as far as it ran), and frames around the network and the element
// of the last run error. The CPU records power flow only
// while a view shows it.
class LadderView : public InfoDraw {
public:
    // Lays the program out; raises the layout's CPUException.
    LadderView(CPU& cpu, bool powerFlow);
    ~LadderView() override = default;
    LadderView(const LadderView&) = delete;
    LadderView& operator=(const LadderView&) = delete;

    void showPowerFlow(bool on);
    bool showsPowerFlow() const noexcept { return watch_.has_value(); }

    // The network at `index` (all networks of the program in order) gets the frame; -1: none.
    void markNetwork(int index) noexcept { marked_ = index; }
    int markedNetwork() const noexcept { return marked_; }
    // The element of the instruction with that index (InstrNode::index) gets a frame too.
    void markElement(int node) noexcept { net.markedNode = node; }
    int markedElement() const noexcept { return net.markedNode; }
    // Where that network begins, in pixels for the cell size; -1 if there is none.
    int networkTop(int index, int charWidth, int lineHeight) const;

    int width(KOPDraw& d) override { return net.width(d); }
    int height(KOPDraw& d) override { return net.height(d); }
    void draw(KOPDraw& d) override;

    KOPNet net;

private:
    CPU& cpu_;
    std::optional<PowerFlowWatch> watch_; // the CPU records while this is held
    int marked_ = -1;
};

} // namespace zok
