#include "core/Glossary.h"

#include <cstring>
#include <iterator>

namespace zok {

namespace {

constexpr GlossaryEntry entries[] = {
    // What the CLI and the error places say around a message.
    {"Fehler", "Error"},
    {"Netzwerk", "Network"},
    {"Warnung", "Warning"},
    {"Zeile", "line"},
    // The counts of `check`'s line.
    {"Bausteine", "blocks"},
    {"Netzwerke", "networks"},
    {"Anweisungen", "instructions"},
    // The CPU view.
    {"Akkumulatoren", "Accumulators"},
    {"Merkerspeicher:", "Flag memory:"},
    {"S-speicher:", "S memory:"},
    {"Variablenspeicher:", "Variable memory:"},
    // The AS-Interface view.
    {"Nicht vorhanden", "Not present"},
    {" fehlt", " missing"}, // a slave left out by a fault
    {"Master: ASI-Spannung fehlt", "Master: no AS-i power"},
    {"allgemeiner Slave", "general slave"},
    {"Digital IO-Slave", "Digital IO slave"},
    {"Analog Ausgabe Slave", "Analog output slave"},
    {"Analog Eingabe Slave", "Analog input slave"},
    {"Eingänge:", "Inputs:"},
    {"Ausgänge:", "Outputs:"},
    {"Kanal", "Channel"},
};

} // namespace

const char* glossary(const char* german, Language language) {
    if (language == Language::German || german == nullptr) return german;
    for (const auto& e : entries)
        if (std::strcmp(e.german, german) == 0) return e.english;
    return german;
}

const GlossaryEntry* glossaryBegin() {
    return std::begin(entries);
}
const GlossaryEntry* glossaryEnd() {
    return std::end(entries);
}

} // namespace zok
