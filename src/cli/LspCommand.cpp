#include <cstdio>

#include "cli/Commands.h"

namespace zok::cli {

int lspCommand(const std::vector<std::string>& args) {
    (void)args;
    std::fputs("zoksim-cli: lsp is not built yet\n", stderr);
    return BadUsage;
}

} // namespace zok::cli
