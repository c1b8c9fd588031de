/*
 * Checks how message keys and glossary words become German or English text, and how errors carry
 * them. A key is looked up in the catalog and comes back unchanged when it has no entry; parts are
 * filled in after the lookup, so their own text is never taken as a format. Some tests use fixed
 * samples, and others walk the whole catalog or glossary so that a new entry is covered without
 * touching the test. German is the language used when none is given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/CPUException.h"
#include "core/Glossary.h"
#include "core/TestProgram.h"

namespace zok {
namespace {

TEST(Catalog, TranslatesKnownKeysAndPassesOthersThrough) {
    struct Case {
        const char* key;
        const char* text;
    };
    // Texts are compared byte for byte, trailing spaces included. "Unknown Operation" and "Unknown
    // operation" are two separate entries with different texts, so the lookup must not fold case.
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
    // Comparing two char pointers with EXPECT_EQ compares addresses, so the very pointer passed in
    // must come back.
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
    // The caller translates the part itself, while formatMessage translates only the format.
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

// The %d and %s of a text, in order: the parts fill them in that order in both languages.
std::string placeholders(std::string_view text) {
    // Collects the character after each '%', so "Parse-error(%d):%s" gives "ds".
    std::string found;
    for (std::size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '%') {
            found += text[i + 1];
            // Steps over the character just taken; without this the second '%' of "%%d" would
            // start a placeholder of its own.
            ++i;
        }
    return found;
}

TEST(Catalog, EveryMessageHasAnEnglishTextWithTheSamePlaceholders) {
    int keyed = 0;
    for (const CatalogEntry* e = catalogBegin(); e != catalogEnd(); ++e) {
        if (!*e->key) continue; // the header entries, never shown
        ++keyed;
        SCOPED_TRACE(e->key);
        EXPECT_STRNE(e->english, "");
        EXPECT_STRNE(e->english, e->german);
        // The order matters as well as the number, since parts are filled by position: a text with
        // %s before %d would receive them swapped.
        EXPECT_EQ(placeholders(e->english), placeholders(e->german));
        EXPECT_STREQ(translate(e->key, Language::English), e->english);
        EXPECT_STREQ(translate(e->key, Language::German), e->german);
        EXPECT_STREQ(translate(e->key), e->german);
    }
    // A lower bound, so that a catalog cut short cannot pass merely because the loop had little to
    // check. Adding entries needs no change here.
    EXPECT_GE(keyed, 57);
}

TEST(Catalog, KeysWithoutAnEntryStayAsTheyAreInEnglishToo) {
    for (const char* key : {"Wrong Float format", "3nd Operand expected", "stackoverflow"})
        EXPECT_STREQ(translate(key, Language::English), key);
    EXPECT_EQ(translate(nullptr, Language::English), nullptr);
    const char* empty = "";
    EXPECT_EQ(translate(empty, Language::English), empty);
}

// An error keeps what it was raised with, so a front end can show it in its own language; its
// German text is the one the system has always shown.
TEST(CPUException, ShowsTheRaisedMessageInEitherLanguage) {
    // Parts can be messages themselves and are put into the language being shown. In the constant
    // case the nested range comes out as "-128 bis 255" in German and "-128 to 255" in English,
    // while the asIs "300" is the same in both.
    const struct {
        Message raised;
        const char* german;
        const char* english;
    } cases[] = {
        {Message("StackOverflow"), "Es ist ein Stacküberlauf aufgetreten",
         "A stack overflow occurred"},
        {Message("Unknown AC"), "Unknown AC", "Unknown AC"},
        {Message("Parse-error(%d):%s").fill(12).fill(Message("Operand expected")),
         "Fehler beim einlesen nahe Zeile 12: Es wird ein Parameter erwartet",
         "Error reading near line 12: An operand is expected"},
        // A part given as it stands is never looked up, nor read as a format.
        {Message("Parse-error(%d):%s").fill(1).fill(Message::asIs("StackOverflow %s %d")),
         "Fehler beim einlesen nahe Zeile 1: StackOverflow %s %d",
         "Error reading near line 1: StackOverflow %s %d"},
        {Message("Constant out of range")
             .fill(Message::asIs("300"))
             .fill(Message("%s to %s").fill(-128).fill(255)),
         "Die Konstante 300 passt nicht in den Operanden (erlaubt: -128 bis 255)",
         "The constant 300 does not fit the operand (allowed: -128 to 255)"},
        // A key raised without parts keeps its '%' as it stands.
        {Message("100%% done %s"), "100%% done %s", "100%% done %s"},
    };
    for (const auto& c : cases) {
        // One error object answers for both languages, so it must keep the key and the parts and
        // not a finished text.
        const CPUException error(c.raised);
        EXPECT_EQ(error.message(), c.german);
        EXPECT_EQ(error.message(Language::German), c.german);
        EXPECT_EQ(error.message(Language::English), c.english);
    }
    // An error built from free text that is no key shows that text in English too, newline
    // included.
    const CPUException own("File x.awl not found\n");
    EXPECT_EQ(own.message(Language::English), "File x.awl not found\n");
}

TEST(Glossary, EveryWordHasItsEnglishAndGermanStaysAsItIs) {
    int words = 0;
    for (const GlossaryEntry* e = glossaryBegin(); e != glossaryEnd(); ++e, ++words) {
        EXPECT_STRNE(e->english, "") << e->german;
        EXPECT_STRNE(e->english, e->german);
        EXPECT_STREQ(glossary(e->german, Language::English), e->english);
        // Compares pointers: for German the word passed in is itself the result, not a copy or
        // another entry.
        EXPECT_EQ(glossary(e->german, Language::German), e->german);
    }
    // Without this an empty glossary would pass, as the loop would check nothing.
    EXPECT_GT(words, 0);
    EXPECT_STREQ(glossary("Master:", Language::English), "Master:"); // no entry: as it is
}

TEST(Language, IsNamedByItsCodeOrALocale) {
    // A two-letter code counts in either case, alone or followed by '_' or '-' and a region. A
    // mere prefix is not enough: "eng" and "english" name no language, and neither does a code
    // outside the two.
    const struct {
        const char* name;
        std::optional<Language> language;
    } cases[] = {
        {"de", Language::German},    {"en", Language::English},
        {"EN", Language::English},   {"en_US.UTF-8", Language::English},
        {"de-AT", Language::German}, {"en-GB", Language::English},
        {"fr", std::nullopt},        {"", std::nullopt},
        {"eng", std::nullopt},       {"C", std::nullopt},
        {"english", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(languageNamed(c.name), c.language) << c.name;
}

} // namespace
} // namespace zok
