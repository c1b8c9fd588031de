#pragma once
#include <optional>
#include <string>

#include "core/ErrorPlace.h"
#include "core/Language.h"

namespace zok {

// The text of the error box: the system's message, the place of the failing instruction right
// below it, the message's hint last; MESSAGE is in LANGUAGE, and so are the place and the hint.
std::string errorBoxText(const std::string& message, const std::optional<ErrorPlace>& place,
                         Language language = Language::German);

} // namespace zok
