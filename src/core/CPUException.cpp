/*
 * Turns the English keys that errors are raised with into text for the user, and throws those
 * errors. One constant table holds a German and an English text beside each key; translate
 * searches it, and catalogBegin and catalogEnd open it to loops elsewhere. raise and
 * raiseWithoutPlace wrap a key in a Message and throw it as a CPUException, which makes the German
 * text at once and keeps the Message, so that English can still be asked for later. formatMessage
 * also goes through Message, but returns a German string instead of throwing it.
 */
#include "core/CPUException.h"

#include <cstring>
#include <iterator>

namespace zok {

namespace {

// Keys are matched exactly and in order; the two empty-keyed entries can never match.
constexpr CatalogEntry catalog[] = {
    {"", "", ""},
    {"", "ZOK-Simulator Meldungskatalog, Version 1.0, Sprache: Deutsch",
     "ZOK-Simulator message catalog, version 1.0, language: English"},
    {"Parse-error(%d):%s", "Fehler beim einlesen nahe Zeile %d: %s",
     "Error reading near line %d: %s"},
    {"to many commands in the network",
     "Die verwendete Operation darf nur alleine in einem Netzwerk stehen",
     "This operation must stand alone in its network"},
    {"ORGANIZATION_BLOCK expected", "ORGANIZATION_BLOCK als nächstes Schlüsselwort erwartet",
     "ORGANIZATION_BLOCK expected as the next keyword"},
    {"KOP-place in use",
     "Das KOP-Netzwerk kann nicht angezeigt werden, da es nur in überlappende Elemente aufgelöst "
     "werden kann.",
     "The ladder network cannot be shown: it only resolves into overlapping elements."},
    {"Entry in use",
     "Das KOP-Netzwerk kann nicht angezeigt werden, da es nur mit überlappenden Linien aufgelöst "
     "werden kann",
     "The ladder network cannot be shown: it only resolves with overlapping lines"},
    {"Unknown operation",
     "Die verwendete Operation gibt es entweder nicht oder ist im Simulator nicht implementiert",
     "The operation does not exist or is not implemented in the simulator"},
    {"Operand expected", "Es wird ein Parameter erwartet", "An operand is expected"},
    {"2nd Operand expected", "Es wird ein zweiter Parameter erwartet",
     "A second operand is expected"},
    {"no Operand expected", "Es wurde kein Parameter erwartet, es war aber einer angegeben.",
     "No operand was expected, but one was given."},
    {"Can't read a bit on parameter",
     "Der angegebene Parameter kann nicht als Bit ausgelesen werden.",
     "The operand cannot be read as a bit."},
    {"Can't read a byte on parameter",
     "Der angegebene Parameter kann nicht als Byte gelesen werden",
     "The operand cannot be read as a byte"},
    {"Can't read a word on parameter",
     "Der angegebene Parameter kann nicht als Word gelesen werden.",
     "The operand cannot be read as a word."},
    {"Can't read a dword on parameter",
     "Der angegebene Parameter kann nicht als DWord gelesen werden.",
     "The operand cannot be read as a double word."},
    {"Can't write a bit on parameter", "Kann den angegebenen Parameter nicht als Bit schreiben",
     "The operand cannot be written as a bit"},
    {"Can't write a byte on parameter", "Kann den angegebenen Parameter nicht als Byte schreiben",
     "The operand cannot be written as a byte"},
    {"Can't write a word on parameter", "Kann den angegebenen Parameter nicht als Word schreiben",
     "The operand cannot be written as a word"},
    {"Can't write a dword on parameter", "Kann den angegebenen Parameter nicht als DWord schreiben",
     "The operand cannot be written as a double word"},
    {"Parametertype not possible",
     "Der angegebene Parametertyp wird von dieser Operation nicht unterstützt.",
     "This operation does not take this type of operand."},
    {"Only E supported", "Die Operation unterstützt nur E als Parametertyp.",
     "The operation takes only E as its operand type."},
    {"Only number possible", "Es wird eine Zahl als Parameter erwartet.",
     "A number is expected as the operand."},
    {"SBR expected", "Es wird der Name eines Unterprogrammes erwartet, der mit SBR beginnt",
     "The name of a subroutine, beginning with SBR, is expected"},
    {"Only S possible", "Es ist nur S als Parametertyp möglich",
     "Only S is possible as the operand type"},
    {"Parametertype A only possible", "Es ist nur A als Parametertyp möglich",
     "Only A is possible as the operand type"},
    {"Counter expected", "Es wird ein Zähler als Parameter erwartet",
     "A counter is expected as the operand"},
    {"Timer expected", "Es wird ein Timer als Parameter erwartet ",
     "A timer is expected as the operand"},
    {"Timer only supports TONR", "Der ausgewählte Zähler unterstützt nur die Funktion TONR",
     "The chosen timer supports only TONR"},
    {"Timer only supports TON", "Der ausgewählte Zähler unterstützt nur die Funktion TON",
     "The chosen timer supports only TON"},
    {"Invalid reset parameter", "Es wird nur 1 als Anzahl bei Zählen und Timern unterstützt",
     "Only 1 is supported as the count for counters and timers"},
    {"SBR not found", "Das angegebene Unterprogramm wurde nicht gefunden",
     "The subroutine was not found"},
    {"Unknown Operation", "Die angegebene Operation gibt es nicht oder sie ist nicht implementiert",
     "The operation does not exist or is not implemented"},
    {"Unexpected text(%d):%s",
     "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile %d aufgetreten: %s",
     "An unexpected character appeared in the input file in line %d: %s"},
    {"Out of field read", "Es wurde beim Lesen der zulässige Bereich überschritten",
     "A read went beyond the permitted range"},
    {"Field is writeprotected",
     "Es wurde auf einen schreibgeschützen Bereich zu schreiben versucht",
     "An attempt was made to write to a write-protected range"},
    {"Out of field write", "Es wurde über den zulässigen Bereich hinaus geschrieben",
     "A write went beyond the permitted range"},
    {"Unknown Parameter Type", "Der angegeben Parameter ist dem Simulator unbekannt.",
     "The simulator does not know this operand."},
    {"Syntax error in number", "Die angegebene Zahl enthält ungültige Zeichen",
     "The number contains invalid characters"},
    {"Wrong base",
     "Es ist eine falsche Basis angegeben worden. (Es wird ein Wert von 2 bis 35 unterstützt.)",
     "A wrong base was given. (Bases 2 to 35 are supported.)"},
    {"Number expected", "Es wurde ein Zahl erwartet", "A number was expected"},
    {"Wrong Timer/Counter Address",
     "Der angegeben Parameter kann nicht als Zähler/Timername erkannt werden",
     "The operand is not recognised as a counter or timer name"},
    {"Counter not present", "Der angegebene Zähler exisitert nicht", "The counter does not exist"},
    {"Timer not present", "Der angegebe Timer exisitert nicht", "The timer does not exist"},
    {"Address expected", "Es wird eine Adresse erwartet", "An address is expected"},
    {"Bit Address missing", "Es wird eine Bitnummer erwartet", "A bit number is expected"},
    {"Bitnumber out of range", "Die Bitnummer ist nicht im Bereich von 0 bis 7",
     "The bit number is not in the range 0 to 7"},
    {"StackOverflow", "Es ist ein Stacküberlauf aufgetreten", "A stack overflow occurred"},
    {"Label not found", "Es ist der angegebene Label nicht gefunden worden",
     "The label was not found"},
    {"getbit not supported", "Der Parametertyp kann nicht als Bit gelesen werden.",
     "This type of operand cannot be read as a bit."},
    {"getbyte not supported", "Der Parametertyp kann nicht als Byte gelesen werden.",
     "This type of operand cannot be read as a byte."},
    {"getword not supported", "Der Parametertyp kann nicht als Word gelesen werden.",
     "This type of operand cannot be read as a word."},
    {"getlong not supported", "Der Parametertyp kann nicht als DWord gelesen werden.",
     "This type of operand cannot be read as a double word."},
    {"setbit not supported", "Der Parametertyp kann nicht als Bit geschrieben werden.",
     "This type of operand cannot be written as a bit."},
    {"setbyte not supported", "Der Parametertyp kann nicht als Byte geschrieben werden.",
     "This type of operand cannot be written as a byte."},
    {"setword not supported", "Der Parametertyp kann nicht als Word geschrieben werden.",
     "This type of operand cannot be written as a word."},
    {"setlong not supported", "Der Parametertyp kann nicht als DWord geschrieben werden.",
     "This type of operand cannot be written as a double word."},
    {"Only A supported", "Es wird nur der Parametertyp A unterstützt.",
     "Only the operand type A is supported."},
    {"Timer can only be reseted", "Ein Timer kann nur zurückgesetzt werden",
     "A timer can only be reset"},
    {"File not found", "Die angegebene Datei konnte nicht gefunden werden",
     "The file could not be found"},
    // Guards against programs that would otherwise hang or exhaust the C++ stack.
    {"Scan limit exceeded",
     "Der Zyklus wurde abgebrochen: das Programm hat mehr als 10000000 Anweisungen in einem Zyklus "
     "durchlaufen (Endlosschleife?)",
     "The scan was stopped: the program ran more than 10000000 instructions in one scan (an "
     "endless loop?)"},
    {"Subroutine nesting too deep",
     "Die Unterprogramme sind zu tief verschachtelt (mehr als 64 Aufrufebenen)",
     "The subroutines are nested too deeply (more than 64 call levels)"},
    {"KOP-network too large",
     "Das KOP-Netzwerk kann nicht angezeigt werden, da es mehr als 4000000 Felder braucht",
     "The ladder network cannot be shown: it needs more than 4000000 cells"},
    // A constant that its instruction would read with its high bits cut off.
    {"Constant out of range", "Die Konstante %s passt nicht in den Operanden (erlaubt: %s)",
     "The constant %s does not fit the operand (allowed: %s)"},
    // What fills the allowed range of "Constant out of range".
    {"%s to %s", "%s bis %s", "%s to %s"},
    // Why SMB0 to SMB29 cannot be forced.
    {"System bytes cannot be forced",
     "SMB0 bis SMB29 schreibt nur das System: sie lassen sich nicht steuern",
     "SMB0 to SMB29 are written only by the system: they cannot be forced"},
};

} // namespace

// Does no lookup of its own, so null, empty and unknown keys fare exactly as in the overload
// below, and a change to the matching there changes both.
const char* translate(const char* key) {
    return translate(key, Language::German);
}

// The result is either a literal of the table, valid for the whole run, or the pointer passed in,
// which lives only as long as the caller's string. Placeholders come back unfilled:
// "Parse-error(%d):%s" in English gives "Error reading near line %d: %s".
const char* translate(const char* key, Language language) {
    // strcmp needs a real string, so null has to leave before the loop. An empty key leaves here
    // too, which is what keeps it from matching an empty-keyed entry.
    if (!key || !*key) return key;
    // The first equal key wins, so a second entry with the same key would never be reached. Case
    // counts: "Unknown operation" and "Unknown Operation" are separate entries with different
    // texts. Look a key up before filling it, since "Parse-error(7):x" equals no entry. A language
    // other than English gets the German text.
    for (const auto& entry : catalog)
        if (std::strcmp(entry.key, key) == 0)
            return language == Language::English ? entry.english : entry.german;
    // A misspelt or new key becomes its own text, so the mistake shows only as an untranslated
    // message. Comparing the result with the key does not prove that an entry is missing: the
    // English text of "%s to %s" is the same as its key.
    return key;
}

// The table is local to this file, so other files walk it through this pair. A loop from here
// meets the empty-keyed entries first, although translate never returns their texts.
const CatalogEntry* catalogBegin() {
    return std::begin(catalog);
}
// One past the last entry: a loop stops here and must not read it. It follows the array's own
// length, so a new entry needs no count updated.
const CatalogEntry* catalogEnd() {
    return std::end(catalog);
}

// The place stays unsettled. When the error comes out of a call step, the catch in
// CompiledProgram::fastRun finds placeSettled() false and fills in the instruction that was
// running. Control never comes back to the caller.
void raise(const char* key) {
    throw CPUException(Message(key));
}

// CompiledProgram::run uses this for "Label not found", after the last network of a block. If that
// block is a subroutine, the error passes through the call step that ran it, and an unsettled
// place would be filled with that calling instruction.
void raiseWithoutPlace(const char* key) {
    // A named object, because the place has to be settled between construction and the throw.
    CPUException error{Message(key)};
    // Settling with nothing differs from not settling: place() is empty either way, but
    // placeSettled() is now true, so the catch in fastRun leaves the error as it is.
    error.settlePlace(std::nullopt);
    throw error;
}

// The number is filled in before the text, so the key must hold %d first and %s second. With 12
// and "LDX", "Parse-error(%d):%s" becomes "Fehler beim einlesen nahe Zeile 12: LDX". The two %s of
// "Constant out of range" do not suit this signature. A CPUException built from the returned
// string shows it in German whatever language is asked for, since the key is gone by then.
std::string formatMessage(const char* formatKey, int number, const std::string& text) {
    // As every message is made: the text goes in as it is, '%' and all.
    return Message(formatKey).fill(number).fill(Message::asIs(text)).text(Language::German);
}

} // namespace zok
