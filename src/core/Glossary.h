#pragma once
#include "core/Language.h"

namespace zok {

// The system's own German words outside the message catalog (the views' labels, "Fehler",
// "Netzwerk", "Warnung", the counts of a loaded program) with their English. Every front end
// takes them from here, so a word reads the same in the window, the browser and the CLI.
// A word without an entry stays as it is.
const char* glossary(const char* german, Language language);

struct GlossaryEntry {
    const char* german;
    const char* english;
};
const GlossaryEntry* glossaryBegin();
const GlossaryEntry* glossaryEnd();

} // namespace zok
