#include <cstdio>

#include "cli/Commands.h"

namespace zok::cli {

int ladderCommand(const std::vector<std::string>&) {
    std::fputs("zoksim-cli: ladder is not built yet\n", stderr);
    return BadUsage;
}

} // namespace zok::cli
