#pragma once
#include <memory>

#include "instructions/Operation.h"

namespace zok {

class Forces;
class KOPDraw;
struct InstrNode;

// What a drawing shows beyond the plain diagram. The default shows nothing beyond it.
struct ElementLook {
    bool power = false; // power flow is shown: each part gets the power or the plain pen
    bool left = false;  // a contact's left side; the input of a coil, box or timer
    bool right = false; // a contact's right side
    bool leads[3] = {}; // a counter's inputs, top lead first
    const Forces* forces = nullptr; // forced operands get an F beside their value
};

// One ladder element: what an operation looks like in a rung. It points into the program
// and owns nothing; the program outlives every view of it.
class KOPE {
public:
    KOPE(int cols, int rows, const Operation* operation, InPlaceInfo mergeInfo)
        : width(cols), height(rows), merge(mergeInfo), op(operation) {}
    virtual ~KOPE() = default;
    KOPE(const KOPE&) = delete;
    KOPE& operator=(const KOPE&) = delete;

    // (x, y): the top-left corner of the element's top-left cell, in pixels.
    void draw(KOPDraw& d, int x, int y) const { drawWith(d, x, y, ElementLook{}); }
    virtual void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const = 0;

    int width;         // in cells
    int height;        // in cells
    InPlaceInfo merge; // pin 0 unless a move was merged into this element
    const Operation* op;
    const InstrNode* node = nullptr; // the node of op, for what the scan recorded there

protected:
    // Where a pin's operand text and live value go, in character cells and lines from (x, y).
    struct PinSpot {
        int pin, opCol, opLine, valueCol, valueLine;
    };
    void drawPin(KOPDraw& d, int x, int y, const PinSpot& spot, const ElementLook& look) const;
    void drawLabel(KOPDraw& d, int x, int y) const;
};

class KontaktKOPE : public KOPE {
public:
    KontaktKOPE(const Operation* operation, InPlaceInfo mergeInfo)
        : KOPE(1, 1, operation, mergeInfo) {}
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;

protected:
    void drawPins(KOPDraw& d, int x, int y, const ElementLook& look) const;
};

class SpuleKOPE : public KontaktKOPE {
public:
    using KontaktKOPE::KontaktKOPE;
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;
};

class LableKOPE : public KOPE {
public:
    LableKOPE(const Operation* operation, InPlaceInfo mergeInfo)
        : KOPE(1, 1, operation, mergeInfo) {}
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;
};

// Timers, boxes and counters share one shape: input leads from the cell's left edge, a frame,
// short stubs at the frame and the label centred on its top.
class BoxShapedKOPE : public KOPE {
protected:
    using KOPE::KOPE;
    struct Stub {
        int left;     // in character cells: 9 for an input, 30 for the output
        int halfLine; // in half lines below the element's top
    };
    void drawBox(KOPDraw& d, int x, int y, int leads, int frameTop, int frameBottom,
                 const Stub* stubs, int stubCount, const ElementLook& look) const;
};

class TimerKOPE : public BoxShapedKOPE {
public:
    TimerKOPE(const Operation* operation, InPlaceInfo mergeInfo)
        : BoxShapedKOPE(2, 2, operation, mergeInfo) {}
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;
};

class Box1KOPE : public BoxShapedKOPE {
public:
    Box1KOPE(const Operation* operation, InPlaceInfo mergeInfo)
        : BoxShapedKOPE(2, 2, operation, mergeInfo) {}
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;
};

class Box2KOPE : public BoxShapedKOPE {
public:
    Box2KOPE(const Operation* operation, InPlaceInfo mergeInfo)
        : BoxShapedKOPE(2, 3, operation, mergeInfo) {}
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;
};

// Three rows for an up counter, four for an up/down counter: one input per row but the last.
class CounterKOPE : public BoxShapedKOPE {
public:
    CounterKOPE(int rows, const Operation* operation, InPlaceInfo mergeInfo)
        : BoxShapedKOPE(2, rows, operation, mergeInfo) {}
    void drawWith(KOPDraw& d, int x, int y, const ElementLook& look) const override;
};

// The element an operation shows as, or null for the stack operations that have none.
std::unique_ptr<KOPE> makeElement(const Operation& op, InPlaceInfo merge);

// The four edges of a frame: left, top, right, bottom.
void drawRect(KOPDraw& d, int x1, int y1, int x2, int y2);

} // namespace zok
