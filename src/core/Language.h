#pragma once
#include <optional>
#include <string_view>

namespace zok {

// The language the system's texts are shown in. German is the system's own; every front end
// starts in it, so a user who chooses nothing sees the texts as they have always been.
enum class Language { German, English };

// "de" or "en" as a command line or a setting writes it; also a locale such as "en_US.UTF-8"
// or "de-AT", read by its language part. Anything else: nullopt.
std::optional<Language> languageNamed(std::string_view name);

// "de" or "en".
const char* languageCode(Language language);

} // namespace zok
