#pragma once
#include "views/InfoDraw.h"

namespace zok {

class CPU;
class MemField;

// The CPU status view: the accumulators and hex dumps of the M, S and V areas, read live
// at every paint.
class CPUInfo : public InfoDraw {
public:
    explicit CPUInfo(CPU& shown) : cpu(&shown) {}

    int width(KOPDraw& d) override;
    int height(KOPDraw& d) override;
    void draw(KOPDraw& d) override;

    CPU* cpu;

private:
    // One line per 16 bytes from y on; returns the y below the last row.
    static int dumpArea(KOPDraw& d, MemField& area, int y);
};

} // namespace zok
