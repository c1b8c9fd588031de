/*
 * Turns a byte stream into JSON-RPC messages and answers them from the open program texts.
 * LspMessageReader cuts out the bodies, handleBatch gathers the cancellations among them, and
 * dispatch runs each message in turn and sends what it produces through send_. The state shared
 * between messages is the document map, the language and the flags for initialize, shutdown and
 * exit, which decide what dispatch still accepts. A change builds a new ProgramDocument from the
 * whole text, and the queries read that document.
 */
#include "cli/LspServer.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>

#include "edit/Diagnostics.h"
#include "edit/EditorQueries.h"

namespace zok::cli {

using nlohmann::json;

namespace {

// JSON-RPC's codes and the protocol's own.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestCancelled = -32800;

// The largest body taken: a 100 MB program in JSON, with room to spare.
constexpr std::size_t maxBody = std::size_t{1} << 30;

// Thrown by the member helpers below when a message lacks a field or has one of the wrong type.
// dispatch catches it and makes it an InvalidParams reply for a request or a log line for a
// notification.
struct BadParams {
    std::string what;
};

void log(const std::string& text) {
    std::fprintf(stderr, "zoksim-cli lsp: %s\n", text.c_str());
}

std::string dumped(const json& message) {
    // Bytes that are no UTF-8 (a program's text may hold any) are replaced, never thrown on.
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Columns go out in UTF-16 units, matching the encoding that capabilities() announces; a character
// that needs a surrogate pair counts as two.
json position(const edit::LineIndex& lines, std::size_t offset) {
    const edit::TextPlace place = lines.placeOf(offset);
    return {{"line", place.line}, {"character", place.utf16Column}};
}

json range(const edit::ProgramDocument& d, std::size_t start, std::size_t end) {
    return {{"start", position(d.lines(), start)}, {"end", position(d.lines(), end)}};
}

// The result refers into OBJECT, so OBJECT must outlive it. Checking first matters because at()
// would throw a json exception with a less direct text, and contains() alone does not prove an
// object was sent.
const json& member(const json& object, const char* name) {
    if (!object.is_object() || !object.contains(name))
        throw BadParams{std::string("missing ") + name};
    return object.at(name);
}

std::string stringMember(const json& object, const char* name) {
    const json& value = member(object, name);
    if (!value.is_string()) throw BadParams{std::string(name) + " is no string"};
    return value.get<std::string>();
}

// Accepts negative values and leaves them to the caller, but stops unsigned ones above 2147483647.
// That keeps the conversion to long long exact: 4294967295 is refused as too large, while -1 is
// returned and then rejected by offsetOf.
long long integerMember(const json& object, const char* name) {
    const json& value = member(object, name);
    if (!value.is_number_integer() && !value.is_number_unsigned())
        throw BadParams{std::string(name) + " is no integer"};
    if (value.is_number_unsigned() && value.get<unsigned long long>() > 0x7FFFFFFFull)
        throw BadParams{std::string(name) + " is too large"};
    return value.get<long long>();
}

// An LSP position as a byte offset; a character past the line's end counts as its end.
std::size_t offsetOf(const edit::LineIndex& lines, const json& pos) {
    // Both numbers are read and checked before any cast, since a negative character turned into
    // size_t would become a huge column.
    const long long line = integerMember(pos, "line");
    const long long character = integerMember(pos, "character");
    if (line < 0 || character < 0) throw BadParams{"negative position"};
    return lines.offsetOf(static_cast<int>(std::min<long long>(line, 0x7FFFFFFF)),
                          static_cast<std::size_t>(character));
}

std::string uriOf(const json& params) {
    return stringMember(member(params, "textDocument"), "uri");
}

json capabilities() {
    // In the protocol's numbering, change 2 means incremental sync, so didChange must be ready for
    // ranged edits as well as full texts. Each provider named here needs its branch in dispatch.
    return {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync",
         {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"completionProvider", {{"triggerCharacters", json::array({" "})}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"documentSymbolProvider", true},
        {"documentFormattingProvider", true},
    };
}

// The language the client asks for: `initializationOptions.lang` first, then its `locale`; a
// value we have no texts for leaves the server's own.
std::optional<Language> clientLanguage(const json& params) {
    if (!params.is_object()) return std::nullopt;
    // An unknown or non-string lang option does not end the search; the locale is still tried
    // after it.
    if (const auto options = params.find("initializationOptions");
        options != params.end() && options->is_object())
        if (const auto lang = options->find("lang"); lang != options->end() && lang->is_string())
            if (const auto language = languageNamed(lang->get<std::string>())) return language;
    if (const auto locale = params.find("locale"); locale != params.end() && locale->is_string())
        return languageNamed(locale->get<std::string>());
    return std::nullopt;
}

// Recurses through the children, so the client gets the outline as a tree. An item without a name
// is shown as "?", because clients may refuse a symbol whose name is empty. Kinds 2 and 12 are the
// protocol's Module and Function.
json symbolOf(const edit::ProgramDocument& d, const edit::OutlineItem& item) {
    json symbol = {{"name", item.name.empty() ? std::string("?") : item.name},
                   {"kind", item.isBlock ? 2 : 12},
                   {"range", range(d, item.range.start, item.range.end)},
                   {"selectionRange", range(d, item.selection.start, item.selection.end)},
                   {"children", json::array()}};
    if (!item.detail.empty()) symbol["detail"] = item.detail;
    for (const edit::OutlineItem& child : item.children)
        symbol["children"].push_back(symbolOf(d, child));
    return symbol;
}

} // namespace

// The length counts bytes, not characters, so BODY must already be the final UTF-8 text: a body of
// "ä" is announced as 2.
std::string lspFrame(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Nothing is consumed until a whole message is there, so a call that finds half a body returns
// nullopt and the next call parses the same header again. For "Content-Length: 2", the empty line
// and "{}", headerEnd is 17, the body starts at 21 and consumed reaches 23, the buffer's end, so
// the buffer is cleared.
std::optional<std::string> LspMessageReader::next() {
    const std::size_t headerEnd = buffer.find("\r\n\r\n", consumed);
    if (headerEnd == std::string::npos) {
        // Keep the buffer from growing without end on a stream that never ends a header.
        if (buffer.size() - consumed > 65536) {
            buffer.clear();
            consumed = 0;
            return std::string();
        }
        return std::nullopt;
    }
    std::optional<std::size_t> length;
    std::string_view headers(buffer.data() + consumed, headerEnd - consumed);
    while (!headers.empty()) {
        const std::size_t eol = headers.find("\r\n");
        // The last header has no line end of its own here, as the search stopped before it; eol is
        // then npos and substr takes the whole rest.
        std::string_view line = headers.substr(0, eol);
        headers.remove_prefix(eol == std::string_view::npos ? headers.size() : eol + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name(line.substr(0, colon));
        // Header names are compared in lower case, so "content-length" and "Content-Length" are
        // the same.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != "content-length") continue;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        std::size_t n = 0;
        bool digits = !value.empty();
        for (const char c : value) {
            // The size test comes before the multiplication, so the number stops growing soon
            // after it passes maxBody. With "20000000000" the first ten digits give 2000000000,
            // which is above 1073741824, and the eleventh digit ends the loop.
            if (c < '0' || c > '9' || n > maxBody) {
                digits = false;
                break;
            }
            n = n * 10 + static_cast<std::size_t>(c - '0');
        }
        // The limit is tested again because the last digit may have pushed n over it. If the
        // header comes twice, the later one decides, even when it is unusable.
        length = digits && n <= maxBody ? std::optional(n) : std::nullopt;
    }
    const std::size_t bodyStart = headerEnd + 4;
    // Only the header is skipped. Without a length there is no telling where its body ends, so
    // whatever follows is read as the next header.
    if (!length) {
        consumed = bodyStart;
        return std::string();
    }
    // Cannot wrap around: the blank line was found in the buffer, so bodyStart is at most its
    // size.
    if (buffer.size() - bodyStart < *length) return std::nullopt;
    std::string body = buffer.substr(bodyStart, *length);
    consumed = bodyStart + *length;
    // Erasing the front moves all the bytes behind it, so it is put off until more than 1 MiB has
    // been consumed; a buffer used up completely is cleared at no such cost.
    if (consumed == buffer.size()) {
        buffer.clear();
        consumed = 0;
    } else if (consumed > (std::size_t{1} << 20)) {
        buffer.erase(0, consumed);
        consumed = 0;
    }
    return body;
}

// Goes over the batch twice: first to collect the cancelled ids, then to run the messages.
// Otherwise a request would be answered before the cancellation behind it was seen. A cancellation
// that arrives in a later batch has no effect, as dispatch ignores methods starting with "$/".
void LspServer::handleBatch(const std::vector<std::string>& bodies) {
    // Cancellations that came with the batch; the ids as JSON text, so 1 and "1" differ.
    std::vector<std::string> cancelled;
    for (const std::string& body : bodies) {
        // A plain text search spares most bodies a second parse, which counts when one holds a
        // whole program.
        if (body.find("$/cancelRequest") == std::string::npos) continue;
        const json message = json::parse(body, nullptr, false);
        if (message.is_object() && message.value("method", "") == "$/cancelRequest" &&
            message.contains("params") && message["params"].is_object() &&
            message["params"].contains("id"))
            cancelled.push_back(message["params"]["id"].dump());
    }
    for (const std::string& body : bodies) {
        // Messages behind an exit in the same batch are dropped unanswered.
        if (exited_) return;
        dispatch(body, cancelled);
    }
}

// Sends the full list, since each publication replaces the client's former one for that uri; an
// empty list thus clears old marks. Severities 1 and 2 are the protocol's Error and Warning. OPEN
// must already hold its document.
void LspServer::publishDiagnostics(const std::string& uri, const OpenDocument& open) {
    const edit::ProgramDocument& d = *open.document;
    json list = json::array();
    for (const edit::Diagnostic& found : edit::programDiagnostics(d))
        list.push_back({{"range", range(d, found.start, found.end)},
                        {"severity", found.severity == edit::Severity::Error ? 1 : 2},
                        {"source", "zoksim"},
                        {"message", found.message}});
    send_(dumped({{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", uri}, {"version", open.version}, {"diagnostics", list}}}}));
}

// Checks run from the outside in: valid JSON, a method, a usable id, then exit, cancellation and
// the server's state, and only then the method itself. A message with an id is a request and gets
// a reply; one without is a notification and gets none, even when it fails.
void LspServer::dispatch(const std::string& body, const std::vector<std::string>& cancelled) {
    const json message = json::parse(body, nullptr, false);
    const auto reply = [&](const json& id, const json& result) {
        send_(dumped({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}));
    };
    const auto error = [&](const json& id, int code, const std::string& text) {
        send_(dumped(
            {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", text}}}}));
    };
    if (message.is_discarded()) return error(nullptr, ParseError, "parse error");
    if (!message.is_object() || !message.contains("method") || !message["method"].is_string()) {
        // A response from the client needs no answer; anything else is no request.
        if (message.is_object() && message.contains("id") &&
            (message.contains("result") || message.contains("error")))
            return;
        // The sender's id is returned if it is a number or a string, so the client can match the
        // error; otherwise the error carries null.
        const json id = message.is_object() && message.contains("id") ? message["id"] : json();
        return error(id.is_number() || id.is_string() ? id : json(), InvalidRequest,
                     "invalid request");
    }
    const std::string method = message["method"];
    const bool isRequest = message.contains("id");
    const json id = isRequest ? message["id"] : json();
    if (isRequest && !id.is_number_integer() && !id.is_number_unsigned() && !id.is_string())
        return error(nullptr, InvalidRequest, "invalid request id");
    const json params = message.contains("params") ? message["params"] : json::object();

    // Handled before the state checks, so exit works even if initialize never came.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (isRequest && std::find(cancelled.begin(), cancelled.end(), id.dump()) != cancelled.end())
        return error(id, RequestCancelled, "request cancelled");
    if (!initialized_ && method != "initialize") {
        if (isRequest) error(id, ServerNotInitialized, "server not initialized");
        return;
    }
    // Only requests are refused after shutdown; notifications still pass through.
    if (shutdown_ && isRequest) return error(id, InvalidRequest, "server is shut down");

    try {
        if (method == "initialize") {
            if (!isRequest) return;
            if (initialized_) return error(id, InvalidRequest, "initialize came twice");
            // The language is settled before a document can be opened, because everything else is
            // turned away until now and a second initialize is refused. All documents therefore
            // share one language.
            initialized_ = true;
            if (const auto chosen = clientLanguage(params)) language_ = *chosen;
            return reply(
                id, {{"capabilities", capabilities()}, {"serverInfo", {{"name", "zoksim-cli"}}}});
        }
        if (method == "shutdown") {
            shutdown_ = true;
            return reply(id, nullptr);
        }
        if (method == "textDocument/didOpen") {
            // Everything read before the document is stored: a bad open stores none.
            const json& item = member(params, "textDocument");
            const std::string uri = stringMember(item, "uri");
            auto document =
                std::make_unique<edit::ProgramDocument>(stringMember(item, "text"), language_);
            OpenDocument& open = documents_[uri];
            open.version = item.contains("version") && item["version"].is_number_integer()
                               ? item["version"].get<long long>()
                               : 0;
            open.document = std::move(document);
            return publishDiagnostics(uri, open);
        }
        if (method == "textDocument/didChange") {
            const std::string uri = uriOf(params);
            const auto found = documents_.find(uri);
            if (found == documents_.end()) return log("didChange of an unknown document " + uri);
            OpenDocument& open = found->second;
            // Edits go to a copy, so a bad change in the middle of the list throws without leaving
            // the open document half edited.
            std::string text = open.document->text();
            for (const json& change : member(params, "contentChanges")) {
                if (!change.contains("range")) {
                    text = stringMember(change, "text");
                    continue;
                }
                // Indexed anew for each change, since its positions refer to the text left by the
                // changes before it. On "abc", replacing characters 1 to 2 with "X" gives "aXc",
                // and the next range is measured on that.
                const edit::LineIndex lines(text);
                const json& where = change["range"];
                std::size_t start = offsetOf(lines, member(where, "start"));
                std::size_t end = offsetOf(lines, member(where, "end"));
                // A reversed range is put in order, because end - start would wrap around on
                // unsigned values.
                if (end < start) std::swap(start, end);
                text.replace(start, end - start, stringMember(change, "text"));
            }
            // Indexing without a check is allowed here: uriOf has already thrown if textDocument
            // was missing.
            const json& doc = params["textDocument"];
            if (doc.contains("version") && doc["version"].is_number_integer())
                open.version = doc["version"].get<long long>();
            open.document = std::make_unique<edit::ProgramDocument>(std::move(text), language_);
            return publishDiagnostics(uri, open);
        }
        if (method == "textDocument/didClose") {
            const std::string uri = uriOf(params);
            documents_.erase(uri);
            // An empty list takes the closed document's marks out of the editor, which would
            // otherwise keep the last ones published.
            send_(dumped({{"jsonrpc", "2.0"},
                          {"method", "textDocument/publishDiagnostics"},
                          {"params", {{"uri", uri}, {"diagnostics", json::array()}}}}));
            return;
        }
        if (method == "textDocument/didSave" || method == "initialized" || method.starts_with("$/"))
            return;

        static const char* const queries[] = {
            "textDocument/completion", "textDocument/hover",          "textDocument/definition",
            "textDocument/references", "textDocument/documentSymbol", "textDocument/formatting"};
        if (std::find(std::begin(queries), std::end(queries), method) == std::end(queries)) {
            if (isRequest) error(id, MethodNotFound, "method not found: " + method);
            return;
        }
        // A query without an id has nowhere to send its answer, so no work is done for it.
        if (!isRequest) return;
        const std::string uri = uriOf(params);
        const auto found = documents_.find(uri);
        if (found == documents_.end()) return error(id, InvalidParams, "unknown document " + uri);
        const edit::ProgramDocument& d = *found->second.document;
        const auto location = [&](std::size_t start, std::size_t end) {
            return json{{"uri", uri}, {"range", range(d, start, end)}};
        };
        if (method == "textDocument/documentSymbol") {
            json symbols = json::array();
            for (const edit::OutlineItem& item : edit::documentOutline(d))
                symbols.push_back(symbolOf(d, item));
            return reply(id, symbols);
        }
        if (method == "textDocument/formatting") {
            // A result is sent as one edit over the whole text; without one the client gets an
            // empty list and changes nothing.
            const auto formatted = edit::formattedText(d);
            json edits = json::array();
            if (formatted)
                edits.push_back({{"range", range(d, 0, d.text().size())}, {"newText", *formatted}});
            return reply(id, edits);
        }
        // The four queries left all ask about a place in the text, so a missing or bad position
        // ends them here as invalid params.
        const std::size_t offset = offsetOf(d.lines(), member(params, "position"));
        if (method == "textDocument/completion") {
            json items = json::array();
            for (const edit::CompletionItem& item : edit::completionAt(d, offset)) {
                // Kinds 3, 6 and 14 are the protocol's Function, Variable and Keyword.
                json entry = {{"label", item.label},
                              {"kind", item.kind == edit::CompletionKind::Mnemonic  ? 3
                                       : item.kind == edit::CompletionKind::Operand ? 6
                                                                                    : 14}};
                if (!item.detail.empty()) entry["detail"] = item.detail;
                if (!item.documentation.empty())
                    entry["documentation"] = {{"kind", "markdown"}, {"value", item.documentation}};
                items.push_back(std::move(entry));
            }
            return reply(id, items);
        }
        if (method == "textDocument/hover") {
            const auto hover = edit::hoverAt(d, offset);
            if (!hover) return reply(id, nullptr);
            return reply(id, {{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}},
                              {"range", range(d, hover->range.start, hover->range.end)}});
        }
        if (method == "textDocument/definition") {
            const auto target = edit::definitionAt(d, offset);
            return reply(id, target ? location(target->start, target->end) : json());
        }
        // Only references can get this far, as the list of queries let nothing else through. No
        // uses gives an empty array rather than null.
        json uses = json::array();
        for (const edit::TextRange& use : edit::referencesAt(d, offset))
            uses.push_back(location(use.start, use.end));
        return reply(id, uses);
    } catch (const BadParams& bad) {
        // Both handlers for bad input keep the server running, and a notification is merely logged
        // because it may not be answered.
        if (isRequest) return error(id, InvalidParams, "invalid params: " + bad.what);
        log("ignored " + method + ": " + bad.what);
    } catch (const json::exception& bad) {
        if (isRequest)
            return error(id, InvalidParams, std::string("invalid params: ") + bad.what());
        log("ignored " + method + ": " + bad.what());
    } catch (const std::bad_alloc&) {
        if (isRequest) return error(id, InternalError, "out of memory");
        // A notification has no answer: the user is told in the editor itself.
        log("out of memory in " + method);
        send_(dumped({{"jsonrpc", "2.0"},
                      {"method", "window/showMessage"},
                      {"params",
                       {{"type", 1}, {"message", "zoksim-cli lsp: out of memory in " + method}}}}));
    }
}

} // namespace zok::cli
