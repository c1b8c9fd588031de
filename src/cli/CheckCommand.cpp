#include <cstdio>

#include "cli/Commands.h"

namespace zok::cli {

int checkCommand(const std::vector<std::string>&) {
    std::fputs("zoksim-cli: check is not built yet\n", stderr);
    return BadUsage;
}

} // namespace zok::cli
