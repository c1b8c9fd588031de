#include "core/MessageHints.h"

#include <array>

namespace zok {

namespace {

struct Hint {
    std::string_view found;  // a part of the message
    std::string_view ending; // and, when not empty, how the message ends
    const char* hint;
};

// Matched on the translated texts, which is all an error carries; first match wins, so the
// TONR text comes before the TON text it contains.
constexpr std::array hints{
    Hint{"unterstützt nur die Funktion TONR", "",
         "Hinweis: TON nimmt die Timer T32..T63 und T96..T127 (TONR: T0..T31 und T64..T95)."},
    Hint{"unterstützt nur die Funktion TON", "Funktion TON",
         "Hinweis: TONR nimmt die Timer T0..T31 und T64..T95 (TON: T32..T63 und T96..T127)."},
    Hint{"nicht erwartetes Zeichen in der Eingabedatei", ": ,",
         "Hinweis: Operanden werden durch Leerzeichen getrennt, nicht durch Kommas."},
    Hint{"darf nur alleine in einem Netzwerk stehen", "",
         "Hinweis: LBL und SCRE müssen allein in ihrem Netzwerk stehen."},
    Hint{"beim Lesen der zulässige Bereich überschritten", "",
         "Hinweis: E und A haben 8 Bytes, S 16, M 32, SM 86 und V 4096, jeweils ab Adresse 0."},
    Hint{"über den zulässigen Bereich hinaus geschrieben", "",
         "Hinweis: E und A haben 8 Bytes, S 16, M 32, SM 86 und V 4096, jeweils ab Adresse 0."},
    Hint{"End-Block expected", "",
         "Hinweis: Zwischen Anweisungen stehen weder Kommentare noch Leerzeilen; ein Baustein "
         "endet mit seinem END_-Schlüsselwort."},
};

} // namespace

const char* messageHint(std::string_view message) {
    while (!message.empty() && message.back() == '\n')
        message.remove_suffix(1);
    for (const Hint& h : hints)
        if (message.find(h.found) != std::string_view::npos &&
            (h.ending.empty() || message.ends_with(h.ending)))
            return h.hint;
    return nullptr;
}

} // namespace zok
