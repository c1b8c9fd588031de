#pragma once
#include "core/Language.h"
#include "views/InfoDraw.h"

namespace zok {

class CPU;
class MemField;

// The CPU status view: the accumulators and hex dumps of the M, S and V areas, read live
// at every paint.
class CPUInfo : public InfoDraw {
public:
    explicit CPUInfo(CPU& shown, Language shownIn = Language::German)
        : cpu(&shown), language(shownIn) {}

    int width(KOPDraw& d) override;
    int height(KOPDraw& d) override;
    void draw(KOPDraw& d) override;

    CPU* cpu;
    Language language; // of the headings

private:
    // One line per 16 bytes from y on; returns the y below the last row.
    static int dumpArea(KOPDraw& d, MemField& area, int y);
};

} // namespace zok
