/*
 * Draws the ladder through KOPNet, puts a frame around one marked network and holds a
 * PowerFlowWatch for as long as the power flow is shown.
 */
#include "app/LadderView.h"

#include "core/CPU.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {} // namespace

LadderView::LadderView(CPU& cpu, bool powerFlow) : cpu_(cpu) {
    net.build(cpu.program.get());
    net.forces = &cpu.forces;
    showPowerFlow(powerFlow);
}

void LadderView::showPowerFlow(bool on) {
    // Asking for the state already there does nothing, so a watch is not taken twice.
    if (on == watch_.has_value()) return;
    if (on)
        watch_.emplace(cpu_.powerFlow);
    else
        watch_.reset();
    net.powerFlow = on ? &cpu_.powerFlow : nullptr;
}

int LadderView::networkTop(int index, int charWidth, int lineHeight) const {
    MeasuringDraw cells(charWidth, lineHeight);
    return net.entryTop(cells, index);
}

void LadderView::draw(KOPDraw& d) {
    net.draw(d);
    if (marked_ < 0) return;
    const int top = net.entryTop(d, marked_);
    if (top < 0) return;
    int bottom = net.entryTop(d, marked_ + 1);
    // With no entry after it, the end comes from the full height: 500 pixels at a line height of
    // 10 give 500 - 70 = 430.
    if (bottom < 0) bottom = net.height(d) - 7 * d.lineHeight(); // the last network
    // Inside the network's header and gap lines, clear of the rail and the elements.
    const int left = 0, right = net.width(d) - 1, y1 = top + 2, y2 = bottom - 2;
    d.setPen(markPen);
    d.line(left, y1, right, y1);
    d.line(right, y1, right, y2);
    d.line(left, y2, right, y2);
    d.line(left, y1, left, y2);
    d.setPen(plainPen);
}

} // namespace zok
