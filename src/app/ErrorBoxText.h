#pragma once
#include <optional>
#include <string>

#include "core/ErrorPlace.h"

namespace zok {

// The text of the error box: the system's message, the place of the failing instruction right
// below it, the message's hint last.
std::string errorBoxText(const std::string& message, const std::optional<ErrorPlace>& place);

} // namespace zok
