#pragma once
#include "views/InfoDraw.h"

namespace zok {

class ASIMaster;

// The bus status view: the master's status line and a five-line block per address 1..31.
// Reads the live state at every paint.
class ASIInfo : public InfoDraw {
public:
    explicit ASIInfo(ASIMaster& bus) : master(&bus) {}

    int width(KOPDraw& d) override;
    int height(KOPDraw& d) override;
    void draw(KOPDraw& d) override;

    static constexpr int linesPerSlave = 5;

    ASIMaster* master;
};

} // namespace zok
