/*
 * Paints the bus state as text, top to bottom: two lines for the master, then for each address
 * from 1 to 31 a heading with the slave's own describe() output beneath it.
 */
#include "fieldbus/ASIInfo.h"

#include <cstdio>

#include "core/Glossary.h"
#include "fieldbus/ASIMaster.h"
#include "fieldbus/ASISlave.h"
#include "views/KOPDraw.h"

namespace zok {

int ASIInfo::width(KOPDraw& d) {
    return 40 * d.charWidth();
}

int ASIInfo::height(KOPDraw& d) {
    return SlaveTable::size * linesPerSlave * d.lineHeight();
}

void ASIInfo::draw(KOPDraw& d) {
    const int lh = d.lineHeight();
    char text[64];
    d.text(0, 0,
           master->powerFailed ? glossary("Master: ASI-Spannung fehlt", language) : "Master:");
    std::snprintf(text, sizeof text, "Status: %s %s Bank:%d", master->ready ? "ready" : "not ready",
                  master->running ? "running" : "stop", master->bank);
    d.text(0, lh, text);
    for (int i = 1; i < SlaveTable::size; ++i) {
        const int y = linesPerSlave * i * lh;
        ASISlave* slave = master->slaves.at(i);
        std::snprintf(text, sizeof text, "Slave %d:%s", i,
                      slave && slave->missing ? glossary(" fehlt", language) : "");
        d.text(0, y, text);
        if (slave)
            slave->describe(d, y + lh, language);
        else
            d.text(0, y + lh, glossary("Nicht vorhanden", language));
    }
}

} // namespace zok
