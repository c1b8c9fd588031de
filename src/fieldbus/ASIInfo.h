#pragma once
#include "core/Language.h"
#include "views/InfoDraw.h"

namespace zok {

class ASIMaster;

// The bus status view: the master's status line and a five-line block per address 1..31.
// Reads the live state at every paint.
class ASIInfo : public InfoDraw {
public:
    explicit ASIInfo(ASIMaster& bus, Language shownIn = Language::German)
        : master(&bus), language(shownIn) {}

    int width(KOPDraw& d) override;
    int height(KOPDraw& d) override;
    void draw(KOPDraw& d) override;

    static constexpr int linesPerSlave = 5;

    ASIMaster* master;
    Language language; // of the view's own words; the specified status line is the same in both
};

} // namespace zok
