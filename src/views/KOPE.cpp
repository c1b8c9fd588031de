#include "views/KOPE.h"

#include "text/Writer.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {

// Half lines land between pixels; the view has always cut the fraction off.
int halfLines(int y, int lh, int halves) {
    return static_cast<int>(y + halves * 0.5 * lh);
}

void drawLead(KOPDraw& d, int x, int y) {
    const int wire = y + 4 * d.lineHeight();
    d.line(x, wire, x + 2 * d.charWidth(), wire);
}

} // namespace

void drawRect(KOPDraw& d, int x1, int y1, int x2, int y2) {
    d.line(x1, y1, x1, y2);
    d.line(x1, y1, x2, y1);
    d.line(x2, y1, x2, y2);
    d.line(x1, y2, x2, y2);
}

void KOPE::drawPin(KOPDraw& d, int x, int y, const PinSpot& spot) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    {
        StringWriter w;
        op->printLadderOperand(w, spot.pin, merge.pin, merge.operand);
        d.text(x + spot.opCol * cw, y + spot.opLine * lh, w.text().c_str());
    }
    StringWriter w;
    op->printLadderValue(w, spot.pin, merge.pin, merge.operand);
    d.text(x + spot.valueCol * cw, y + spot.valueLine * lh, w.text().c_str());
}

void KOPE::drawLabel(KOPDraw& d, int x, int y) const {
    const char* label = op->ladderLabel();
    d.text(x, y, label ? label : "");
}

void KontaktKOPE::drawPins(KOPDraw& d, int x, int y) const {
    drawPin(d, x, y, {1, 3, 2, 13, 2});
    drawPin(d, x, y, {2, 3, 5, 13, 5});
}

void KontaktKOPE::draw(KOPDraw& d, int x, int y) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    drawLead(d, x, y);
    d.line(x + 15 * cw, y + 4 * lh, x + 20 * cw, y + 4 * lh);
    d.line(x + 2 * cw, y + 3 * lh, x + 2 * cw, y + 5 * lh);
    d.line(x + 15 * cw, y + 3 * lh, x + 15 * cw, y + 5 * lh);
    drawLabel(d, x + 3 * cw, y + 4 * lh - lh / 2);
    drawPins(d, x, y);
}

void SpuleKOPE::draw(KOPDraw& d, int x, int y) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    const int y35 = halfLines(y, lh, 7), y45 = halfLines(y, lh, 9);
    drawLead(d, x, y);
    const int l = x + 2 * cw, a = l + cw / 2;
    d.line(l, y35, a, y + 3 * lh);
    d.line(l, y35, l, y45);
    d.line(l, y45, a, y + 5 * lh);
    const int r = x + 15 * cw, b = r - cw / 2;
    d.line(r, y35, r, y45);
    d.line(r, y35, b, y + 3 * lh);
    d.line(b, y + 5 * lh, r, y45);
    drawLabel(d, x + 4 * cw, y + 4 * lh - lh / 2);
    drawPins(d, x, y);
}

void LableKOPE::draw(KOPDraw& d, int x, int y) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    drawLead(d, x, y);
    drawRect(d, x + 2 * cw, y + 3 * lh, x + 12 * cw, y + 5 * lh);
    drawLabel(d, x + 3 * cw, y + 4 * lh);
    drawPin(d, x, y, {1, 3, 2, 13, 2});
}

void BoxShapedKOPE::drawBox(KOPDraw& d, int x, int y, int leads, int frameTop, int frameBottom,
                            const Stub* stubs, int stubCount) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    // The leads sit at the wire levels of the element's rows, where the branches arrive.
    for (int i = 0; i < leads; ++i)
        d.line(x, y + (4 + 7 * i) * lh, x + 10 * cw, y + (4 + 7 * i) * lh);
    drawRect(d, x + 10 * cw, y + frameTop * lh, x + 30 * cw, y + frameBottom * lh);
    for (int i = 0; i < stubCount; ++i) {
        const int sy = halfLines(y, lh, stubs[i].halfLine);
        d.line(x + stubs[i].left * cw, sy, x + (stubs[i].left + 1) * cw, sy);
    }
    drawLabel(d, x + 20 * cw, y + frameTop * lh);
}

void TimerKOPE::draw(KOPDraw& d, int x, int y) const {
    static constexpr Stub stubs[] = {{9, 21}};
    drawBox(d, x, y, 1, 2, 12, stubs, 1);
    drawPin(d, x, y, {1, 13, 1, 25, 1});
    drawPin(d, x, y, {3, 3, 10, 3, 11});
}

void Box1KOPE::draw(KOPDraw& d, int x, int y) const {
    static constexpr Stub stubs[] = {{9, 21}, {30, 21}};
    drawBox(d, x, y, 1, 1, 12, stubs, 2);
    drawPin(d, x, y, {3, 3, 10, 3, 11});
    drawPin(d, x, y, {5, 31, 10, 32, 11});
}

void Box2KOPE::draw(KOPDraw& d, int x, int y) const {
    static constexpr Stub stubs[] = {{9, 21}, {30, 21}, {9, 17}};
    drawBox(d, x, y, 1, 1, 12, stubs, 3);
    drawPin(d, x, y, {3, 3, 8, 3, 9});
    drawPin(d, x, y, {4, 3, 10, 3, 11});
    drawPin(d, x, y, {5, 31, 10, 32, 11});
}

void CounterKOPE::draw(KOPDraw& d, int x, int y) const {
    const int h = height;
    // The preset enters beside the last row, half a line below its operand text.
    const Stub preset[] = {{9, 2 * (7 * h - 4) + 1}};
    drawBox(d, x, y, h - 1, 2, 7 * h - 2, preset, 1);
    drawPin(d, x, y, {1, 13, 1, 25, 1});
    drawPin(d, x, y, {3, 3, 7 * h - 4, 3, 7 * h - 3});
}

std::unique_ptr<KOPE> makeElement(const Operation& op, InPlaceInfo merge) {
    switch (op.ladderKind()) {
    case LadderKind::Contact:
        return std::make_unique<KontaktKOPE>(&op, merge);
    case LadderKind::Coil:
        return std::make_unique<SpuleKOPE>(&op, merge);
    case LadderKind::Label:
        return std::make_unique<LableKOPE>(&op, merge);
    case LadderKind::TimerBox:
        return std::make_unique<TimerKOPE>(&op, merge);
    case LadderKind::OneInputBox:
        return std::make_unique<Box1KOPE>(&op, merge);
    case LadderKind::TwoInputBox:
        return std::make_unique<Box2KOPE>(&op, merge);
    case LadderKind::UpDownCounter:
        return std::make_unique<CounterKOPE>(4, &op, merge);
    case LadderKind::UpCounter:
        return std::make_unique<CounterKOPE>(3, &op, merge);
    case LadderKind::NoElement:
        break;
    }
    return nullptr;
}

} // namespace zok
