/*
 * Tests the language server in two ways: whole byte sessions piped through the `lsp` command, and
 * an LspServer object handed single message bodies. Small builders make the JSON-RPC messages, and
 * framed() adds the header that only the piped sessions need. A session is built completely before
 * it is sent. messagesOf() then splits the output back into messages, and response() picks an
 * answer by its id, so ids must be unique within a session.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/LspServer.h"

namespace {

using nlohmann::json;

std::string framed(const json& message) {
    return zok::cli::lspFrame(message.dump());
}

// The caller picks the id. Left-out params are sent as an empty object, not dropped.
json request(int id, const std::string& method, const json& params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

// Without an id, so no answer is owed: an unexpected one would show up in the message counts.
json notification(const std::string& method, const json& params = json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

// Both numbers count from zero, as the protocol has it: (3, 4) in the text below is the fourth
// line, `LD E0.3`, inside its operand.
json at(const std::string& uri, int line, int character) {
    return {{"textDocument", {{"uri", uri}}},
            {"position", {{"line", line}, {"character", character}}}};
}

// Everything the server wrote, message by message; fails on bytes outside a message.
std::vector<json> messagesOf(const std::string& out) {
    zok::cli::LspMessageReader reader;
    reader.append(out);
    std::vector<json> messages;
    std::size_t bytes = 0;
    while (auto body = reader.next()) {
        // Framing the body again gives the bytes it took in the output. The sum matches the output
        // size only if nothing stands between, before or after the messages and the last one is
        // complete.
        bytes += zok::cli::lspFrame(*body).size();
        messages.push_back(json::parse(*body));
    }
    EXPECT_EQ(bytes, out.size()) << "stdout holds more than protocol messages";
    return messages;
}

// The result points into MESSAGES, which must outlive it. Null means no answer came, so check it
// before use; answers with a null id never match.
const json* response(const std::vector<json>& messages, int id) {
    for (const json& m : messages)
        if (m.contains("id") && m["id"] == id) return &m;
    return nullptr;
}

const std::string uri = "file:///tmp/p.awl";
// A0.0 is assigned in both networks, which gives the two references and the two warnings expected
// below. The comment after NETWORK 1 comes back as that symbol's detail.
const std::string text = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1 // Licht\nLD E0.3\n"
                         "= A0.0\nNETWORK 2\nLD E0.1\n= A0.0\nEND_ORGANIZATION_BLOCK\n";

TEST(LspSession, DrivenAsAClientWouldFromInitializeToExit) {
    std::string input;
    input += framed(request(1, "textDocument/hover", at(uri, 3, 4))); // before initialize
    input += framed(
        request(2, "initialize", {{"processId", nullptr}, {"capabilities", json::object()}}));
    input += framed(notification("initialized"));
    input += framed(notification(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", uri}, {"languageId", "awl"}, {"version", 1}, {"text", text}}}}));
    input += framed(request(3, "textDocument/hover", at(uri, 3, 4)));
    input += framed(request(4, "textDocument/completion", at(uri, 4, 2)));
    input += framed(request(5, "textDocument/references", at(uri, 4, 3)));
    input += framed(request(6, "textDocument/documentSymbol", {{"textDocument", {{"uri", uri}}}}));
    // An incremental change that breaks the program: E0.3 becomes E0.9.
    input += framed(
        notification("textDocument/didChange",
                     {{"textDocument", {{"uri", uri}, {"version", 2}}},
                      {"contentChanges", json::array({{{"range",
                                                        {{"start", {{"line", 3}, {"character", 3}}},
                                                         {"end", {{"line", 3}, {"character", 7}}}}},
                                                       {"text", "E0.9"}}})}}));
    input += framed(request(7, "textDocument/hover", at(uri, 3, 999))); // past the line's end
    // This document was never opened, so the position has no text to refer to: invalid params.
    input += framed(request(8, "textDocument/definition", at("file:///other.awl", 0, 0)));
    input += framed(request(9, "no/such/method"));
    // The length is right for these 5 bytes, only the JSON is broken. The reader can therefore
    // find the next header, and the session goes on.
    input += "Content-Length: 5\r\n\r\n{oops";
    // An id but no method: valid JSON, yet not a valid request.
    input += framed(json{{"jsonrpc", "2.0"}, {"id", 10}});
    // The uri has the wrong type, which must end in an error answer and not in the end of the
    // server.
    input += framed(request(11, "textDocument/hover", {{"textDocument", {{"uri", 5}}}}));
    input += framed(request(12, "textDocument/formatting", {{"textDocument", {{"uri", uri}}}}));
    // The cancellation stands behind its request in the stream. Request 12 can only be answered as
    // cancelled if the server has read this message before it answers.
    input += framed(notification("$/cancelRequest", {{"id", 12}}));
    input += framed(request(13, "shutdown"));
    // Exit after shutdown ends with code 0; without the shutdown it would be 1, as the next test
    // shows.
    input += framed(notification("exit"));
    const auto result = zok::test::runCli("lsp", {}, input);
    EXPECT_EQ(result.code, 0) << result.err;
    const auto messages = messagesOf(result.out);

    ASSERT_TRUE(response(messages, 1));
    EXPECT_EQ((*response(messages, 1))["error"]["code"], -32002);
    const json* init = response(messages, 2);
    ASSERT_TRUE(init);
    // 2 stands for incremental sync, which allows the client to send a change with a range as
    // above.
    EXPECT_EQ((*init)["result"]["capabilities"]["textDocumentSync"]["change"], 2);
    const json* hover = response(messages, 3);
    ASSERT_TRUE(hover);
    EXPECT_NE((*hover)["result"]["contents"]["value"].get<std::string>().find("Swt3"),
              std::string::npos);
    const json* completion = response(messages, 4);
    ASSERT_TRUE(completion);
    EXPECT_FALSE((*completion)["result"].empty());
    for (const json& item : (*completion)["result"])
        EXPECT_EQ(item["label"].get<std::string>().find(' '), std::string::npos);
    const json* references = response(messages, 5);
    ASSERT_TRUE(references);
    EXPECT_EQ((*references)["result"].size(), 2u);
    const json* symbols = response(messages, 6);
    ASSERT_TRUE(symbols);
    EXPECT_EQ((*symbols)["result"][0]["name"], "MAIN");
    EXPECT_EQ((*symbols)["result"][0]["children"][0]["detail"], "Licht");
    const json* pastEnd = response(messages, 7);
    ASSERT_TRUE(pastEnd);
    // A null result would do as well; what counts is that this is no error.
    EXPECT_TRUE(pastEnd->contains("result"));
    EXPECT_EQ((*response(messages, 8))["error"]["code"], -32602);
    EXPECT_EQ((*response(messages, 9))["error"]["code"], -32601);
    EXPECT_EQ((*response(messages, 11))["error"]["code"], -32602);
    EXPECT_EQ((*response(messages, 12))["error"]["code"], -32800);
    EXPECT_TRUE((*response(messages, 13))["result"].is_null());

    // The parse error and the message without a method, answered with a null id.
    int parseErrors = 0, invalid = 0;
    std::vector<json> published;
    // Answers with a null id cannot be looked up with response(), so they are counted by their
    // error code.
    for (const json& m : messages) {
        if (m.contains("error") && m["error"]["code"] == -32700) ++parseErrors;
        if (m.contains("error") && m["error"]["code"] == -32600) ++invalid;
        if (m.value("method", "") == "textDocument/publishDiagnostics") published.push_back(m);
    }
    EXPECT_EQ(parseErrors, 1);
    EXPECT_EQ(invalid, 1);
    // One for didOpen and one for didChange; the requests in between publish nothing.
    ASSERT_EQ(published.size(), 2u);
    // The warnings of the first version, then the load error on the token E0.9 itself.
    const json& warnings = published[0]["params"]["diagnostics"];
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0]["severity"], 2);
    const json& error = published[1]["params"]["diagnostics"];
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(published[1]["params"]["version"], 2);
    EXPECT_EQ(error[0]["severity"], 1);
    EXPECT_EQ(error[0]["message"],
              "Fehler beim einlesen nahe Zeile 5: Die Bitnummer ist nicht im Bereich von 0 bis 7");
    EXPECT_EQ(error[0]["range"]["start"], json({{"line", 3}, {"character", 3}}));
    // The end is exclusive: E0.9 starts at character 3 and has 4 characters, so it ends at 7.
    EXPECT_EQ(error[0]["range"]["end"], json({{"line", 3}, {"character", 7}}));
}

TEST(LspSession, ExitWithoutShutdownEndsWithOne) {
    const auto result =
        zok::test::runCli("lsp", {},
                          framed(request(1, "initialize", {{"capabilities", json::object()}})) +
                              framed(notification("exit")));
    EXPECT_EQ(result.code, 1);
    // The answer to initialize alone, since exit is a notification.
    EXPECT_EQ(messagesOf(result.out).size(), 1u);
    // The end of the input without exit: also 1.
    EXPECT_EQ(zok::test::runCli("lsp", {}, "").code, 1);
}

TEST(LspSession, AProgramOfAnyBytesGetsDiagnostics) {
    // NUL bytes, a megabyte line, bytes the scanner refuses: one error, well placed.
    std::string program = "ORGANIZATION_BLOCK M:OB1\nBEGIN\nNETWORK 1\nLD E0.0\n";
    // The NUL needs its length given: built from the bare literal, the string would be empty.
    program += std::string(1 << 20, 'x') + std::string("\0", 1) + "\xC3\xA4\n";
    // Declared before the server, whose callback holds a reference to it.
    std::vector<std::string> sent;
    zok::cli::LspServer server([&](const std::string& body) { sent.push_back(body); });
    server.handle(request(1, "initialize").dump());
    server.handle(
        notification("textDocument/didOpen",
                     {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", program}}}})
            .dump());
    // First the answer to initialize, then the diagnostics. The callback gets bare JSON without a
    // header, so it can be parsed as it is.
    ASSERT_EQ(sent.size(), 2u);
    const json diagnostics = json::parse(sent[1])["params"]["diagnostics"];
    ASSERT_EQ(diagnostics.size(), 1u);
    EXPECT_EQ(diagnostics[0]["severity"], 1);
    // Four short lines come first, so the long one has index 4.
    EXPECT_EQ(diagnostics[0]["range"]["start"]["line"], 4);
}

} // namespace

namespace {

// The fuzzer's seed is a whole session; replayed through the real server it must get every
// request answered once, in the order asked, the cancelled one with the cancellation error.
TEST(LspSession, TheRecordedSeedSessionReplaysInOrder) {
    const std::string session =
        zok::test::readFile(std::string(ZOK_EXAMPLES) + "/../fuzz/seeds/lsp/session.lsp");
    ASSERT_FALSE(session.empty());
    const auto result = zok::test::runCli("lsp", {}, session);
    EXPECT_EQ(result.code, 0) << result.err;
    std::vector<int> answered;
    for (const json& m : messagesOf(result.out)) {
        // Published diagnostics and other notifications carry no id and do not count as answers.
        if (!m.contains("id")) continue;
        answered.push_back(m["id"].get<int>());
        if (m["id"] == 9)
            EXPECT_EQ(m["error"]["code"], -32800);
        else
            EXPECT_TRUE(m.contains("result")) << m.dump();
    }
    // Comparing the whole list catches a missing, a doubled and a misplaced answer at once.
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

} // namespace
