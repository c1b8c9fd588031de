#pragma once
#include <string_view>

namespace zok {

// One line of help for a message that leaves the user guessing (which timers take TON, why a
// comma is an error), or null. The message itself stays as it is; the hint goes below it.
const char* messageHint(std::string_view message);

} // namespace zok
