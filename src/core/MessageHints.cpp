/*
 * Finds a line of advice for an error text that has already been rendered in the given language.
 * messageHint trims trailing newlines, then walks a constant table whose rows pair a German and an
 * English pattern, and returns the hint of the first row that matches on that language's side. The
 * hints are string literals, so the returned pointer stays valid and the caller must not free it.
 */
#include "core/MessageHints.h"

#include <array>

namespace zok {

namespace {

// Both conditions must hold. The ending narrows a wording that several messages can share: the
// unexpected character message gets the comma hint only if it ends in ": ,".
struct Pattern {
    std::string_view found;  // a part of the message
    std::string_view ending; // and, when not empty, how the message ends
    const char* hint;

    bool matches(std::string_view message) const {
        // The comparison is exact, including case and the encoding of umlauts, so rewording a
        // message without changing its pattern here makes the hint disappear silently.
        return message.find(found) != std::string_view::npos &&
               (ending.empty() || message.ends_with(ending));
    }
};

// One piece of advice in both languages. The "End-Block expected" pattern is the same on both
// sides, so there the language argument alone decides which hint is returned.
struct Hint {
    Pattern german, english;
};

// Matched on the translated texts, which is all a caller has; first match wins, so the TONR
// text comes before the TON text it contains.
constexpr std::array hints{
    Hint{{"unterstützt nur die Funktion TONR", "",
          "Hinweis: TON nimmt die Timer T32..T63 und T96..T127 (TONR: T0..T31 und T64..T95)."},
         {"supports only TONR", "",
          "Hint: TON takes the timers T32..T63 and T96..T127 (TONR: T0..T31 and T64..T95)."}},
    Hint{{"unterstützt nur die Funktion TON", "Funktion TON",
          "Hinweis: TONR nimmt die Timer T0..T31 und T64..T95 (TON: T32..T63 und T96..T127)."},
         {"supports only TON", "only TON",
          "Hint: TONR takes the timers T0..T31 and T64..T95 (TON: T32..T63 and T96..T127)."}},
    Hint{{"nicht erwartetes Zeichen in der Eingabedatei", ": ,",
          "Hinweis: Operanden werden durch Leerzeichen getrennt, nicht durch Kommas."},
         {"unexpected character appeared in the input file", ": ,",
          "Hint: operands are separated by blanks, not by commas."}},
    Hint{{"darf nur alleine in einem Netzwerk stehen", "",
          "Hinweis: LBL und SCRE müssen allein in ihrem Netzwerk stehen."},
         {"must stand alone in its network", "",
          "Hint: LBL and SCRE must stand alone in their network."}},
    Hint{{"beim Lesen der zulässige Bereich überschritten", "",
          "Hinweis: E und A haben 8 Bytes, S 16, M 32, SM 86 und V 4096, jeweils ab Adresse 0."},
         {"read went beyond the permitted range", "",
          "Hint: E and A have 8 bytes, S 16, M 32, SM 86 and V 4096, each from address 0."}},
    Hint{{"über den zulässigen Bereich hinaus geschrieben", "",
          "Hinweis: E und A haben 8 Bytes, S 16, M 32, SM 86 und V 4096, jeweils ab Adresse 0."},
         {"write went beyond the permitted range", "",
          "Hint: E and A have 8 bytes, S 16, M 32, SM 86 and V 4096, each from address 0."}},
    Hint{{"End-Block expected", "",
          "Hinweis: Zwischen Anweisungen stehen weder Kommentare noch Leerzeilen; ein Baustein "
          "endet mit seinem END_-Schlüsselwort."},
         {"End-Block expected", "",
          "Hint: no comments or blank lines stand between instructions; a block ends with its "
          "END_ keyword."}},
};

} // namespace

const char* messageHint(std::string_view message, Language language) {
    // A final newline would defeat the ending test. Only the local view shrinks, and a message of
    // newlines alone ends up empty and matches no row.
    while (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    for (const Hint& h : hints) {
        const Pattern& p = language == Language::English ? h.english : h.german;
        if (p.matches(message)) return p.hint;
    }
    return nullptr;
}

} // namespace zok
