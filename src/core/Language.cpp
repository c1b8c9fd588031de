/*
 * Converts between language names and the Language enum, judging a name by its two letters before
 * the first separator, in either case.
 */
#include "core/Language.h"

namespace zok {

std::optional<Language> languageNamed(std::string_view name) {
    const auto end = name.find_first_of("_-.@");
    // Without a separator end is npos and the whole name is kept, so "EN" passes and "english"
    // fails the length test.
    const std::string_view part = name.substr(0, end);
    if (part.size() != 2) return std::nullopt;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    const char a = lower(part[0]), b = lower(part[1]);
    if (a == 'd' && b == 'e') return Language::German;
    if (a == 'e' && b == 'n') return Language::English;
    return std::nullopt;
}

const char* languageCode(Language language) {
    return language == Language::English ? "en" : "de";
}

} // namespace zok
