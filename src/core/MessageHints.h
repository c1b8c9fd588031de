#pragma once
#include <string_view>

#include "core/Language.h"

namespace zok {

// One line of help for a message that leaves the user guessing (which timers take TON, why a
// comma is an error), or null. The message itself stays as it is; the hint goes below it. The
// message is matched as it is shown, in LANGUAGE, and the hint is in that language too.
const char* messageHint(std::string_view message, Language language = Language::German);

} // namespace zok
