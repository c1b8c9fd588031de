#pragma once
#include <string>
#include <vector>

#include "core/Language.h"

namespace zok::cli {

// Takes `--lang de|en` (or `--lang=en`) from the front of ARGS, before the command word, into
// LANGUAGE. False, with the reason on stderr, when the option is there but its value is not a
// language we have.
bool readLanguageOption(std::vector<std::string>& args, Language& language);

} // namespace zok::cli
