#include <cstdio>

#include "cli/Commands.h"

namespace zok::cli {

int runCommand(const std::vector<std::string>&) {
    std::fputs("zoksim-cli: run is not built yet\n", stderr);
    return BadUsage;
}

} // namespace zok::cli
