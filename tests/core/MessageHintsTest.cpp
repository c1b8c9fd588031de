#include <gtest/gtest.h>

#include <string>

#include "core/CPUException.h"
#include "core/MessageHints.h"

namespace {

using zok::Language;
using zok::Message;

std::string hintFor(const std::string& message, Language language) {
    const char* hint = zok::messageHint(message, language);
    return hint ? hint : "";
}

Message parseError(const char* key) {
    return Message("Parse-error(%d):%s").fill(7).fill(Message(key));
}

Message unexpected(const char* text) {
    return Message("Unexpected text(%d):%s").fill(5).fill(Message::asIs(text));
}

// Each message as the user sees it in each language gets the hint in that language.
TEST(MessageHints, NameWhatTheTextLeavesOpenInEitherLanguage) {
    const struct {
        Message message;
        const char* german; // a part of the hint; null: no hint
        const char* english;
    } cases[] = {
        // TON on a TONR timer and the other way round: each names the timers that fit.
        {parseError("Timer only supports TONR"), "TON nimmt die Timer T32..T63 und T96..T127",
         "TON takes the timers T32..T63 and T96..T127"},
        {parseError("Timer only supports TON"), "TONR nimmt die Timer T0..T31 und T64..T95",
         "TONR takes the timers T0..T31 and T64..T95"},
        {unexpected(","), "nicht durch Kommas", "not by commas"},
        {unexpected(";"), nullptr, nullptr},
        {Message("to many commands in the network"), "LBL und SCRE", "LBL and SCRE"},
        {parseError("End-Block expected"), "weder Kommentare noch Leerzeilen",
         "no comments or blank lines"},
        {Message("Out of field read"), "V 4096", "V 4096"},
        {Message("Out of field write"), "V 4096", "V 4096"},
        {parseError("Operand expected"), nullptr, nullptr},
        {Message::asIs(""), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        for (const Language language : {Language::German, Language::English}) {
            const std::string message = c.message.text(language);
            SCOPED_TRACE(message);
            const std::string hint = hintFor(message, language);
            const char* wanted = language == Language::English ? c.english : c.german;
            if (wanted == nullptr) {
                EXPECT_EQ(hint, "");
            } else {
                EXPECT_NE(hint.find(wanted), std::string::npos) << hint;
                EXPECT_EQ(hint.find('\n'), std::string::npos); // one line
            }
        }
    }
}

// A German text never gets an English hint, nor the other way round: the front end's language
// decides both.
TEST(MessageHints, FollowTheLanguageOfTheMessage) {
    const Message m = parseError("Timer only supports TON");
    EXPECT_EQ(hintFor(m.text(Language::German), Language::English), "");
    EXPECT_EQ(hintFor(m.text(Language::English), Language::German), "");
}

} // namespace
