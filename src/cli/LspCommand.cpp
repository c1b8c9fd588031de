#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <unistd.h>

#include "cli/Commands.h"
#include "cli/LspServer.h"
#include "cli/OutputFile.h"

namespace zok::cli {

namespace {

// Reads what standard input has; false at its end or on an error.
bool readSome(LspMessageReader& reader, bool wait) {
    if (!wait) {
        pollfd input{0, POLLIN, 0};
        if (::poll(&input, 1, 0) <= 0) return true;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        reader.append(std::string_view(buffer, static_cast<std::size_t>(n)));
        return true;
    }
}

} // namespace

int lspCommand(const std::vector<std::string>& args, Language language) {
    if (!args.empty()) {
        std::fputs("usage: zoksim-cli lsp\n", stderr);
        return BadUsage;
    }
    // Standard output carries the protocol alone; everything else goes to standard error.
    bool broken = false;
    LspServer server(
        [&](const std::string& body) {
            if (!broken && writeAll(1, lspFrame(body)) != 0) broken = true;
        },
        language);
    LspMessageReader reader;
    bool open = true;
    while (open && !server.exited() && !broken) {
        open = readSome(reader, true);
        // What has come meanwhile is one batch, so a cancellation reaches its request.
        while (open && readSome(reader, false)) {
            pollfd input{0, POLLIN, 0};
            if (::poll(&input, 1, 0) <= 0) break;
        }
        std::vector<std::string> batch;
        while (auto body = reader.next())
            batch.push_back(std::move(*body));
        server.handleBatch(batch);
    }
    if (broken) std::fputs("zoksim-cli lsp: standard output closed\n", stderr);
    return server.exited() ? server.exitCode() : 1;
}

} // namespace zok::cli
