#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/ProgramDocument.h"

namespace zok::cli {

// Cuts the byte stream of the Language Server Protocol into message bodies: headers ending in
// an empty line, of which Content-Length says how many bytes of JSON follow.
class LspMessageReader {
public:
    void append(std::string_view bytes) { buffer.append(bytes); }
    // The next whole body, or nullopt until more bytes come. A header without a usable
    // Content-Length yields an empty body (answered as a parse error) and is dropped.
    std::optional<std::string> next();

private:
    std::string buffer;
    std::size_t consumed = 0;
};

// The language server: translates JSON-RPC messages into questions to the program text tools
// and their answers back. Holds the open documents; sends through the given function.
class LspServer {
public:
    using Send = std::function<void(const std::string& body)>;
    // LANGUAGE until the client names its own in `initialize`.
    explicit LspServer(Send send, Language language = Language::German)
        : send_(std::move(send)), language_(language) {}

    // Handles the messages in order. A request a later message in the batch cancels is
    // answered with the cancellation error instead.
    void handleBatch(const std::vector<std::string>& bodies);
    void handle(const std::string& body) { handleBatch({body}); }

    bool exited() const noexcept { return exited_; }
    // 0 when exit came after shutdown, else 1.
    int exitCode() const noexcept { return shutdown_ ? 0 : 1; }

private:
    struct OpenDocument {
        long long version = 0;
        std::unique_ptr<edit::ProgramDocument> document;
    };
    void dispatch(const std::string& body, const std::vector<std::string>& cancelled);
    void publishDiagnostics(const std::string& uri, const OpenDocument& open);

    Send send_;
    Language language_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
    std::map<std::string, OpenDocument> documents_;
    friend class LspRequest;
};

// Frames a body for the wire: "Content-Length: N\r\n\r\n" and the body.
std::string lspFrame(const std::string& body);

} // namespace zok::cli
