#pragma once
#include <string>

namespace zok::cli {

// What `zoksim-cli COMMAND --help` prints; null for a word that is no command.
const char* commandHelp(const std::string& command);

} // namespace zok::cli
