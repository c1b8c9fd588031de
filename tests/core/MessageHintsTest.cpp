#include <gtest/gtest.h>

#include <string>

#include "core/CPUException.h"
#include "core/MessageHints.h"

namespace {

std::string hintFor(const std::string& message) {
    const char* hint = zok::messageHint(message);
    return hint ? hint : "";
}

std::string parseError(const char* key) {
    return "Fehler beim einlesen nahe Zeile 7: " + std::string(zok::translate(key));
}

TEST(MessageHints, NameWhatTheTextLeavesOpen) {
    const struct {
        std::string message;
        const char* hintContains; // null: no hint
    } cases[] = {
        // TON on a TONR timer and the other way round: each names the timers that fit.
        {parseError("Timer only supports TONR"), "TON nimmt die Timer T32..T63 und T96..T127"},
        {parseError("Timer only supports TON"), "TONR nimmt die Timer T0..T31 und T64..T95"},
        {"Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ,",
         "nicht durch Kommas"},
        {"Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ;",
         nullptr},
        {zok::translate("to many commands in the network"), "LBL und SCRE"},
        {parseError("End-Block expected"), "weder Kommentare noch Leerzeilen"},
        {zok::translate("Out of field read"), "V 4096"},
        {zok::translate("Out of field write"), "V 4096"},
        {parseError("Operand expected"), nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string hint = hintFor(c.message);
        if (c.hintContains == nullptr) {
            EXPECT_EQ(hint, "");
        } else {
            EXPECT_NE(hint.find(c.hintContains), std::string::npos) << hint;
            EXPECT_EQ(hint.find('\n'), std::string::npos); // one line
        }
    }
}

} // namespace
