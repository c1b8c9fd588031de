#include "core/CPUException.h"

#include <cstring>

namespace zok {

namespace {

struct CatalogEntry {
    const char* key;
    const char* text;
};

// Keys are matched exactly and in order; the two empty-keyed entries can never match.
constexpr CatalogEntry catalog[] = {
    {"", ""},
    {"", "ZOK-Simulator Meldungskatalog, Version 1.0, Sprache: Deutsch"},
    {"Parse-error(%d):%s", "Fehler beim einlesen nahe Zeile %d: %s"},
    {"to many commands in the network",
     "Die verwendete Operation darf nur alleine in einem Netzwerk stehen"},
    {"ORGANIZATION_BLOCK expected", "ORGANIZATION_BLOCK als nächstes Schlüsselwort erwartet"},
    {"KOP-place in use", "Das KOP-Netzwerk kann nicht angezeigt werden, da es nur in "
                         "überlappende Elemente aufgelöst werden kann."},
    {"Entry in use", "Das KOP-Netzwerk kann nicht angezeigt werden, da es nur mit überlappenden "
                     "Linien aufgelöst werden kann"},
    {"Unknown operation", "Die verwendete Operation gibt es entweder nicht oder ist im Simulator "
                          "nicht implementiert"},
    {"Operand expected", "Es wird ein Parameter erwartet"},
    {"2nd Operand expected", "Es wird ein zweiter Parameter erwartet"},
    {"no Operand expected", "Es wurde kein Parameter erwartet, es war aber einer angegeben."},
    {"Can't read a bit on parameter",
     "Der angegebene Parameter kann nicht als Bit ausgelesen werden."},
    {"Can't read a byte on parameter",
     "Der angegebene Parameter kann nicht als Byte gelesen werden"},
    {"Can't read a word on parameter",
     "Der angegebene Parameter kann nicht als Word gelesen werden."},
    {"Can't read a dword on parameter",
     "Der angegebene Parameter kann nicht als DWord gelesen werden."},
    {"Can't write a bit on parameter", "Kann den angegebenen Parameter nicht als Bit schreiben"},
    {"Can't write a byte on parameter", "Kann den angegebenen Parameter nicht als Byte schreiben"},
    {"Can't write a word on parameter", "Kann den angegebenen Parameter nicht als Word schreiben"},
    {"Can't write a dword on parameter",
     "Kann den angegebenen Parameter nicht als DWord schreiben"},
    {"Parametertype not possible",
     "Der angegebene Parametertyp wird von dieser Operation nicht unterstützt."},
    {"Only E supported", "Die Operation unterstützt nur E als Parametertyp."},
    {"Only number possible", "Es wird eine Zahl als Parameter erwartet."},
    {"SBR expected", "Es wird der Name eines Unterprogrammes erwartet, der mit SBR beginnt"},
    {"Only S possible", "Es ist nur S als Parametertyp möglich"},
    {"Parametertype A only possible", "Es ist nur A als Parametertyp möglich"},
    {"Counter expected", "Es wird ein Zähler als Parameter erwartet"},
    {"Timer expected", "Es wird ein Timer als Parameter erwartet "},
    {"Timer only supports TONR", "Der ausgewählte Zähler unterstützt nur die Funktion TONR"},
    {"Timer only supports TON", "Der ausgewählte Zähler unterstützt nur die Funktion TON"},
    {"Invalid reset parameter", "Es wird nur 1 als Anzahl bei Zählen und Timern unterstützt"},
    {"SBR not found", "Das angegebene Unterprogramm wurde nicht gefunden"},
    {"Unknown Operation",
     "Die angegebene Operation gibt es nicht oder sie ist nicht implementiert"},
    {"Unexpected text(%d):%s",
     "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile %d aufgetreten: %s"},
    {"Out of field read", "Es wurde beim Lesen der zulässige Bereich überschritten"},
    {"Field is writeprotected",
     "Es wurde auf einen schreibgeschützen Bereich zu schreiben versucht"},
    {"Out of field write", "Es wurde über den zulässigen Bereich hinaus geschrieben"},
    {"Unknown Parameter Type", "Der angegeben Parameter ist dem Simulator unbekannt."},
    {"Syntax error in number", "Die angegebene Zahl enthält ungültige Zeichen"},
    {"Wrong base",
     "Es ist eine falsche Basis angegeben worden. (Es wird ein Wert von 2 bis 35 unterstützt.)"},
    {"Number expected", "Es wurde ein Zahl erwartet"},
    {"Wrong Timer/Counter Address",
     "Der angegeben Parameter kann nicht als Zähler/Timername erkannt werden"},
    {"Counter not present", "Der angegebene Zähler exisitert nicht"},
    {"Timer not present", "Der angegebe Timer exisitert nicht"},
    {"Address expected", "Es wird eine Adresse erwartet"},
    {"Bit Address missing", "Es wird eine Bitnummer erwartet"},
    {"Bitnumber out of range", "Die Bitnummer ist nicht im Bereich von 0 bis 7"},
    {"StackOverflow", "Es ist ein Stacküberlauf aufgetreten"},
    {"Label not found", "Es ist der angegebene Label nicht gefunden worden"},
    {"getbit not supported", "Der Parametertyp kann nicht als Bit gelesen werden."},
    {"getbyte not supported", "Der Parametertyp kann nicht als Byte gelesen werden."},
    {"getword not supported", "Der Parametertyp kann nicht als Word gelesen werden."},
    {"getlong not supported", "Der Parametertyp kann nicht als DWord gelesen werden."},
    {"setbit not supported", "Der Parametertyp kann nicht als Bit geschrieben werden."},
    {"setbyte not supported", "Der Parametertyp kann nicht als Byte geschrieben werden."},
    {"setword not supported", "Der Parametertyp kann nicht als Word geschrieben werden."},
    {"setlong not supported", "Der Parametertyp kann nicht als DWord geschrieben werden."},
    {"Only A supported", "Es wird nur der Parametertyp A unterstützt."},
    {"Timer can only be reseted", "Ein Timer kann nur zurückgesetzt werden"},
    {"File not found", "Die angegebene Datei konnte nicht gefunden werden"},
    // Guards against programs that would otherwise hang or exhaust the C++ stack.
    {"Scan limit exceeded",
     "Der Zyklus wurde abgebrochen: das Programm hat mehr als 10000000 Anweisungen in einem "
     "Zyklus durchlaufen (Endlosschleife?)"},
    {"Subroutine nesting too deep",
     "Die Unterprogramme sind zu tief verschachtelt (mehr als 64 Aufrufebenen)"},
    {"KOP-network too large",
     "Das KOP-Netzwerk kann nicht angezeigt werden, da es mehr als 4000000 Felder braucht"},
    // A constant that its instruction would read with its high bits cut off.
    {"Constant out of range", "Die Konstante %s passt nicht in den Operanden (erlaubt: %s)"},
};

} // namespace

const char* translate(const char* key) {
    if (!key || !*key) return key;
    for (const auto& entry : catalog)
        if (std::strcmp(entry.key, key) == 0) return entry.text;
    return key;
}

void raise(const char* key) {
    const char* text = translate(key);
    throw CPUException(text ? text : "");
}

void raiseWithoutPlace(const char* key) {
    const char* text = translate(key);
    CPUException error(text ? text : "");
    error.settlePlace(std::nullopt);
    throw error;
}

std::string formatMessage(const char* formatKey, int number, const std::string& text) {
    // Filled by hand rather than through printf: the text may itself contain '%'.
    const char* format = translate(formatKey);
    std::string out;
    if (!format) return out;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 'd') {
            out += std::to_string(number);
            ++p;
        } else if (p[0] == '%' && p[1] == 's') {
            out += text;
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace zok
