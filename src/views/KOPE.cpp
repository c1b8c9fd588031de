/*
 * Draws the elements of a ladder rung as lines and texts on a character grid. An operation's
 * ladder kind picks the shape, and the shape asks the operation for its operand and value texts at
 * each drawing, so a repaint shows the current values. A cell is 20 characters wide and 7 lines
 * high, with the wire 4 lines below its top; the fixed positions in every shape rest on this.
 */
#include "views/KOPE.h"

#include "core/Forces.h"
#include "core/Writer.h"
#include "views/KOPDraw.h"

namespace zok {

namespace {

// Half lines land between pixels; the fraction is cut off, so each lands on the pixel above.
int halfLines(int y, int lh, int halves) {
    // With y 0, lh 15 and 7 halves, 52.5 becomes 52.
    return static_cast<int>(y + halves * 0.5 * lh);
}

// Only a look that shows power flow touches the pen: without it the drawing is the plain one.
void pen(KOPDraw& d, const ElementLook& look, bool powered) {
    if (look.power) d.setPen(powered ? powerPen : plainPen);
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

void KOPE::drawPin(KOPDraw& d, int x, int y, const PinSpot& spot, const ElementLook& look) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    StringWriter name;
    op->printLadderOperand(name, spot.pin, merge.pin, merge.operand);
    d.text(x + spot.opCol * cw, y + spot.opLine * lh, name.text().c_str());
    StringWriter w;
    op->printLadderValue(w, spot.pin, merge.pin, merge.operand);
    d.text(x + spot.valueCol * cw, y + spot.valueLine * lh, w.text().c_str());
    if (!look.forces) return;
    // The lookup needs the operand without its leading blanks. If the text is all blanks,
    // find_first_not_of gives npos, erase empties the string and no F is drawn. take() must come
    // after the last use of name.
    std::string operand = name.take();
    operand.erase(0, operand.find_first_not_of(' '));
    if (operand.empty() || !look.forces->isForced(operand)) return;
    // One blank after the value, or in the value's place when it shows none.
    const int after = w.text().empty() ? 0 : static_cast<int>(w.text().size()) + 1;
    // A value of one character in column 13 puts the F in column 15; an empty value puts it in
    // column 13.
    d.text(x + (spot.valueCol + after) * cw, y + spot.valueLine * lh, "F");
}

void KOPE::drawLabel(KOPDraw& d, int x, int y) const {
    const char* label = op->ladderLabel();
    // Null becomes an empty text, since a surface may read s as a C string.
    d.text(x, y, label ? label : "");
}

void KontaktKOPE::drawPins(KOPDraw& d, int x, int y, const ElementLook& look) const {
    drawPin(d, x, y, {1, 3, 2, 13, 2}, look);
    drawPin(d, x, y, {2, 3, 5, 13, 5}, look);
}

void KontaktKOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    pen(d, look, look.left);
    drawLead(d, x, y);
    pen(d, look, look.right);
    d.line(x + 15 * cw, y + 4 * lh, x + 20 * cw, y + 4 * lh);
    pen(d, look, look.left);
    d.line(x + 2 * cw, y + 3 * lh, x + 2 * cw, y + 5 * lh);
    pen(d, look, look.right);
    d.line(x + 15 * cw, y + 3 * lh, x + 15 * cw, y + 5 * lh);
    // Back to plain, so that lines drawn after this element don't inherit the power pen.
    pen(d, look, false);
    drawLabel(d, x + 3 * cw, y + 4 * lh - lh / 2);
    drawPins(d, x, y, look);
}

void SpuleKOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    const int y35 = halfLines(y, lh, 7), y45 = halfLines(y, lh, 9);
    pen(d, look, look.left);
    drawLead(d, x, y);
    const int l = x + 2 * cw, a = l + cw / 2;
    d.line(l, y35, a, y + 3 * lh);
    d.line(l, y35, l, y45);
    d.line(l, y45, a, y + 5 * lh);
    const int r = x + 15 * cw, b = r - cw / 2;
    d.line(r, y35, r, y45);
    d.line(r, y35, b, y + 3 * lh);
    d.line(b, y + 5 * lh, r, y45);
    pen(d, look, false);
    drawLabel(d, x + 4 * cw, y + 4 * lh - lh / 2);
    drawPins(d, x, y, look);
}

// A label carries no power: it is drawn plain.
void LableKOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    pen(d, look, false);
    drawLead(d, x, y);
    drawRect(d, x + 2 * cw, y + 3 * lh, x + 12 * cw, y + 5 * lh);
    drawLabel(d, x + 3 * cw, y + 4 * lh);
    drawPin(d, x, y, {1, 3, 2, 13, 2}, look);
}

// Lead i lies 4 + 7 * i lines down: 4, 11 and 18. The look holds three lead states, so leads must
// not exceed 3.
void BoxShapedKOPE::drawBox(KOPDraw& d, int x, int y, int leads, int frameTop, int frameBottom,
                            const Stub* stubs, int stubCount, const ElementLook& look) const {
    const int cw = d.charWidth(), lh = d.lineHeight();
    // The leads sit at the wire levels of the element's rows, where the branches arrive.
    // A counter's leads each carry their own input; a box or timer has one, its enable.
    bool any = false;
    for (int i = 0; i < leads; ++i) {
        const bool on = leads > 1 ? look.leads[i] : look.left;
        any = any || on;
        pen(d, look, on);
        d.line(x, y + (4 + 7 * i) * lh, x + 10 * cw, y + (4 + 7 * i) * lh);
    }
    pen(d, look, any);
    drawRect(d, x + 10 * cw, y + frameTop * lh, x + 30 * cw, y + frameBottom * lh);
    pen(d, look, false); // the stubs carry data, not power
    for (int i = 0; i < stubCount; ++i) {
        const int sy = halfLines(y, lh, stubs[i].halfLine);
        d.line(x + stubs[i].left * cw, sy, x + (stubs[i].left + 1) * cw, sy);
    }
    drawLabel(d, x + 20 * cw, y + frameTop * lh);
}

void TimerKOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    static constexpr Stub stubs[] = {{9, 21}};
    drawBox(d, x, y, 1, 2, 12, stubs, 1, look);
    drawPin(d, x, y, {1, 13, 1, 25, 1}, look);
    drawPin(d, x, y, {3, 3, 10, 3, 11}, look);
}

void Box1KOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    static constexpr Stub stubs[] = {{9, 21}, {30, 21}};
    drawBox(d, x, y, 1, 1, 12, stubs, 2, look);
    drawPin(d, x, y, {3, 3, 10, 3, 11}, look);
    drawPin(d, x, y, {5, 31, 10, 32, 11}, look);
}

void Box2KOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    static constexpr Stub stubs[] = {{9, 21}, {30, 21}, {9, 17}};
    drawBox(d, x, y, 1, 1, 12, stubs, 3, look);
    drawPin(d, x, y, {3, 3, 8, 3, 9}, look);
    drawPin(d, x, y, {4, 3, 10, 3, 11}, look);
    drawPin(d, x, y, {5, 31, 10, 32, 11}, look);
}

void CounterKOPE::drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const {
    const int h = height;
    // The preset enters beside the last row, half a line below its operand text.
    const Stub preset[] = {{9, 2 * (7 * h - 4) + 1}};
    drawBox(d, x, y, h - 1, 2, 7 * h - 2, preset, 1, look);
    drawPin(d, x, y, {1, 13, 1, 25, 1}, look);
    drawPin(d, x, y, {3, 3, 7 * h - 4, 3, 7 * h - 3}, look);
}

// The element keeps the address of op, so op must outlive it. Its node stays null until set from
// outside, and callers must expect a null element.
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
