#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/CPUException.h"
#include "core/TestProgram.h"

namespace zok {
namespace {

TEST(Catalog, TranslatesKnownKeysAndPassesOthersThrough) {
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"StackOverflow", "Es ist ein Stacküberlauf aufgetreten"},
        {"Parse-error(%d):%s", "Fehler beim einlesen nahe Zeile %d: %s"},
        {"Unexpected text(%d):%s",
         "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile %d aufgetreten: %s"},
        {"Counter not present", "Der angegebene Zähler exisitert nicht"},
        {"Timer expected", "Es wird ein Timer als Parameter erwartet "},
        {"File not found", "Die angegebene Datei konnte nicht gefunden werden"},
        {"Unknown Operation",
         "Die angegebene Operation gibt es nicht oder sie ist nicht implementiert"},
        {"Unknown operation", "Die verwendete Operation gibt es entweder nicht oder ist im "
                              "Simulator nicht implementiert"},
        {"Scan limit exceeded",
         "Der Zyklus wurde abgebrochen: das Programm hat mehr als 10000000 Anweisungen in einem "
         "Zyklus durchlaufen (Endlosschleife?)"},
        {"Subroutine nesting too deep",
         "Die Unterprogramme sind zu tief verschachtelt (mehr als 64 Aufrufebenen)"},
        // No entry: shown in English.
        {"Wrong Float format", "Wrong Float format"},
        {"Port not present", "Port not present"},
        // Case matters.
        {"stackoverflow", "stackoverflow"},
        {"STACKOVERFLOW", "STACKOVERFLOW"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(translate(c.key), c.text) << c.key;
}

TEST(Catalog, EmptyAndNullKeysNeverReachTheHeader) {
    EXPECT_EQ(translate(nullptr), nullptr);
    const char* empty = "";
    EXPECT_EQ(translate(empty), empty);
}

TEST(Catalog, TextsAreUtf8) {
    // "ü" as the two bytes C3 BC.
    EXPECT_NE(std::strstr(translate("StackOverflow"), "\xC3\xBC"), nullptr);
}

TEST(CPUException, RaiseTranslatesKnownTextsAndKeepsOthers) {
    EXPECT_EQ(test::errorOf([] { raise("Label not found"); }),
              "Es ist der angegebene Label nicht gefunden worden");
    EXPECT_EQ(test::errorOf([] { raise("Unknown AC"); }), "Unknown AC");
}

TEST(FormatMessage, TranslatesTheFormatThenFillsIt) {
    EXPECT_EQ(formatMessage("Parse-error(%d):%s", 12, translate("Operand expected")),
              "Fehler beim einlesen nahe Zeile 12: Es wird ein Parameter erwartet");
    EXPECT_EQ(formatMessage("Unexpected text(%d):%s", -3, "§"),
              "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile -3 aufgetreten: §");
    // The filled text is never read as a format.
    EXPECT_EQ(formatMessage("Parse-error(%d):%s", 1, "%s %d %n"),
              "Fehler beim einlesen nahe Zeile 1: %s %d %n");
    // A format without an entry is filled as it stands.
    EXPECT_EQ(formatMessage("line %d: %s (100%%)", 7, "x"), "line 7: x (100%)");
}

} // namespace
} // namespace zok
