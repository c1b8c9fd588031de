/*
 * Checks which words of the command line tool and of the language server follow the chosen
 * language and which stay as they are. The first tests run the same command with and without
 * --lang and compare the output, with German as the default. The later ones talk to an LspServer
 * in the same process: the language is settled by the initialize request, so that has to come
 * before a document is opened. The three small programs at the top are shared: one fails while
 * running, one fails to load, and one loads with a warning.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/LspServer.h"

namespace {

using zok::test::CliResult;
using zok::test::runCli;
using zok::test::ScratchDir;

const std::string runError = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD SM0.0\n"
                             "INCW VW0\nNETWORK 2\nLDW>= VW0 2\nCALL SBR_MISSING\n"
                             "END_ORGANIZATION_BLOCK\n";
const std::string comma = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD E0.0\n"
                          "= A0.0 , A0.1\nEND_ORGANIZATION_BLOCK\n";
const std::string unreadM = "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\nNETWORK 1\nLD M1.0\n"
                            "= A0.0\nEND_ORGANIZATION_BLOCK\n";

// One command line, the program and script it works on, and what it prints in each language:
// without --lang, with --lang de (the same) and with --lang en.
struct Case {
    const char* name;
    std::string program;
    std::string command; // P stands for the program's path, S for the script's
    std::string script;
    // Both texts may hold {P} for the program's path, which is not known until the scratch folder
    // exists.
    std::string german;
    std::string english;
    int code;
};

// Fills in the paths for the marks {P} and {S}. Each search starts again from the front, so a path
// must not contain a mark itself, or the loop would not end.
std::string replaced(std::string text, const std::string& program, const std::string& script) {
    for (std::size_t at; (at = text.find("{P}")) != std::string::npos;)
        text.replace(at, 3, program);
    for (std::size_t at; (at = text.find("{S}")) != std::string::npos;)
        text.replace(at, 3, script);
    return text;
}

TEST(LanguageCli, TheSystemsWordsInEitherLanguageAndGermanByDefault) {
    // The table goes through check, run, grade and ladder, because each prints the system's
    // messages in its own frame. Parts of the frame stay English in both columns, such as "run
    // error:" and "0 passed, 1 failed". The codes differ by command: the same run error gives 3
    // from run and 1 from grade.
    const Case cases[] = {
        {"check's counts", unreadM, "check {P}", "",
         "{P}: OK (1 Bausteine, 1 Netzwerke, 2 Anweisungen)\n",
         "{P}: OK (1 blocks, 1 networks, 2 instructions)\n", 0},
        {"a warning", unreadM, "check {P} --warnings", "",
         "{P}: OK (1 Bausteine, 1 Netzwerke, 2 Anweisungen)\n"
         "{P}:4: Warnung: Der Operand M1.0 wird gelesen, aber von keiner Anweisung geschrieben\n",
         "{P}: OK (1 blocks, 1 networks, 2 instructions)\n"
         "{P}:4: Warning: The operand M1.0 is read, but no instruction writes it\n",
         0},
        {"a load error and its hint", comma, "check {P}", "",
         "{P}: Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ,\n"
         "  Hinweis: Operanden werden durch Leerzeichen getrennt, nicht durch Kommas.\n",
         "{P}: An unexpected character appeared in the input file in line 5: ,\n"
         "  Hint: operands are separated by blanks, not by commas.\n",
         1},
        {"a run error and its place", runError, "run {P} {S}", "pass 3\n",
         "line 1: Fehler: Das angegebene Unterprogramm wurde nicht gefunden\n"
         "  at {P}:8: Netzwerk 2: CALL SBR_MISSING\n",
         "line 1: Error: The subroutine was not found\n"
         "  at {P}:8: Network 2: CALL SBR_MISSING\n",
         3},
        {"the run's load error", comma, "run {P} {S}", "pass\n",
         "{P}: Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ,\n"
         "  Hinweis: Operanden werden durch Leerzeichen getrennt, nicht durch Kommas.\n",
         "{P}: An unexpected character appeared in the input file in line 5: ,\n"
         "  Hint: operands are separated by blanks, not by commas.\n",
         1},
        {"a grade's program", runError, "grade {S} {P}", "test one\npass 3\n",
         "{P}: run error: Das angegebene Unterprogramm wurde nicht gefunden\n"
         "0 passed, 1 failed\n",
         "{P}: run error: The subroutine was not found\n0 passed, 1 failed\n", 1},
        {"the ladder's load error", comma, "ladder {P}", "",
         "{P}: Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile 5 aufgetreten: ,\n"
         "  Hinweis: Operanden werden durch Leerzeichen getrennt, nicht durch Kommas.\n",
         "{P}: An unexpected character appeared in the input file in line 5: ,\n"
         "  Hint: operands are separated by blanks, not by commas.\n",
         1},
    };
    // The files are written once per case and serve all four language runs, so the paths in the
    // expected texts stay the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string program = dir.write("p.awl", c.program).string();
        const std::string script = dir.write("s.zok", c.script).string();
        const std::string command = replaced(c.command, program, script);
        const std::string german = replaced(c.german, program, script);
        const std::string english = replaced(c.english, program, script);
        // The empty entry is the default. The others end in a blank because they are put straight
        // in front of the command word, and English is tried in both spellings, with a blank and
        // with "=".
        for (const std::string& lang : {std::string(), std::string("--lang de "),
                                        std::string("--lang en "), std::string("--lang=en ")}) {
            SCOPED_TRACE(lang);
            const CliResult r = runCli(lang + command);
            // Among these four prefixes "en" occurs in the two English ones alone, so the default
            // and "de" both expect German. Comparing all of the output also shows that nothing
            // else was added.
            EXPECT_EQ(r.out, lang.find("en") != std::string::npos ? english : german);
            EXPECT_EQ(r.code, c.code) << r.err;
        }
    }
}

// A script line that the system's message makes wrong says so in the run's language; the
// CLI's own words stay English.
TEST(LanguageCli, ABadScriptLineCarriesTheMessageInTheRunsLanguage) {
    ScratchDir dir;
    const std::string program = dir.write("p.awl", unreadM).string();
    const struct {
        const char* line;
        const char* german;
        const char* english;
    } cases[] = {
        {"print MB99", "line 1: MB99: Es wurde beim Lesen der zulässige Bereich überschritten\n",
         "line 1: MB99: A read went beyond the permitted range\n"},
        {"print Q0.0",
         "line 1: bad item 'Q0.0': Der angegeben Parameter ist dem Simulator "
         "unbekannt.\n",
         "line 1: bad item 'Q0.0': The simulator does not know this operand.\n"},
        {"force SM0.0 1",
         "line 1: SM0.0: SMB0 bis SMB29 schreibt nur das System: sie lassen sich nicht steuern\n",
         "line 1: SM0.0: SMB0 to SMB29 are written only by the system: they cannot be forced\n"},
    };
    for (const auto& c : cases) {
        // The script comes from standard input, so the message names just its line and no file.
        const CliResult de = runCli("run " + program + " -", {}, std::string(c.line) + "\n");
        const CliResult en =
            runCli("--lang en run " + program + " -", {}, std::string(c.line) + "\n");
        // A bad script line is reported on standard error, not among the run's output.
        EXPECT_EQ(de.err, c.german);
        EXPECT_EQ(en.err, c.english);
        EXPECT_EQ(en.code, 2);
    }
}

// The views' own words follow the language; what the views print of the machine does not.
TEST(LanguageCli, TheViewsSpeakTheRunsLanguage) {
    ScratchDir dir;
    const std::string program = dir.write("p.awl", unreadM).string();
    // There is no pass in the script, so the views show the machine as it starts, with zeros and a
    // stopped master.
    const std::string script = "view cpu\nview asi\n";
    const CliResult de = runCli("run " + program + " -", {}, script);
    const CliResult en = runCli("--lang en run " + program + " -", {}, script);
    // Several entries take in the data next to a heading, such as "AC0:00000000" after the title.
    // That ties the word to its place and shows that the data is the same in both languages.
    const struct {
        const char* german;
        const char* english;
    } lines[] = {
        {"Akkumulatoren\nAC0:00000000", "Accumulators\nAC0:00000000"},
        {"\nMerkerspeicher:\n0000 00", "\nFlag memory:\n0000 00"},
        {"\nS-speicher:\n", "\nS memory:\n"},
        {"\nVariablenspeicher:\n", "\nVariable memory:\n"},
        {"Master:\nStatus: not ready stop Bank:8\nSlave 1:\nDigital IO-Slave\n"
         "Eingänge: D0:0 D1:0 D2:0 D3:0\nAusgänge: D0:0 D1:0 D2:0 D3:0\n",
         "Master:\nStatus: not ready stop Bank:8\nSlave 1:\nDigital IO slave\n"
         "Inputs: D0:0 D1:0 D2:0 D3:0\nOutputs: D0:0 D1:0 D2:0 D3:0\n"},
        {"Slave 2:\nAnalog Ausgabe Slave\nKanal 0:+0\nKanal 1:+0\n",
         "Slave 2:\nAnalog output slave\nChannel 0:+0\nChannel 1:+0\n"},
        {"Slave 3:\nAnalog Eingabe Slave\n", "Slave 3:\nAnalog input slave\n"},
        {"Slave 10:\nNicht vorhanden\n", "Slave 10:\nNot present\n"},
    };
    for (const auto& l : lines) {
        EXPECT_NE(de.out.find(l.german), std::string::npos) << l.german;
        EXPECT_NE(en.out.find(l.english), std::string::npos) << l.english;
        // The German text must also be gone from the English run, so a heading printed in both
        // languages would fail. This needs each pair in the table to differ.
        EXPECT_EQ(en.out.find(l.german), std::string::npos) << l.german;
    }
    // Line for line the same view: only words differ.
    EXPECT_EQ(std::count(de.out.begin(), de.out.end(), '\n'),
              std::count(en.out.begin(), en.out.end(), '\n'));
}

TEST(LanguageCli, OnlyTheTwoLanguagesBeforeTheCommandWord) {
    ScratchDir dir;
    const std::string program = dir.write("p.awl", unreadM).string();
    // In turn: a language there are no texts for, no value, an empty value, and a locale. The
    // command line takes just the plain codes, while the language server below also accepts a form
    // such as "en-US".
    const std::vector<std::string> lines = {"--lang fr check " + program, "--lang",
                                            "--lang= check " + program,
                                            "--lang en_US check " + program};
    for (const std::string& line : lines)
        EXPECT_EQ(runCli(line).code, 2) << line;
    // After the command word it is an option the command does not know.
    EXPECT_EQ(runCli("check --lang en " + program).code, 2);
}

using nlohmann::json;

// A request carries an id and gets a reply. The didOpen messages below are built by hand because
// they are notifications, which have no id and no reply.
json request(int id, const std::string& method, const json& params) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

// The diagnostics the server publishes for the comma program after an initialize with PARAMS.
std::string diagnosticOf(const json& params, zok::Language serverLanguage) {
    // Declared before the server, because the callback holds a reference to it and must not
    // outlive it.
    std::vector<std::string> sent;
    zok::cli::LspServer server([&](const std::string& body) { sent.push_back(body); },
                               serverLanguage);
    // The first message sent is the reply to initialize; the second holds the diagnostics that
    // follow from opening the document.
    server.handle(request(1, "initialize", params).dump());
    server.handle(json{
        {"jsonrpc", "2.0"},
        {"method", "textDocument/didOpen"},
        {"params", {{"textDocument", {{"uri", "file:///p.awl"}, {"version", 1}, {"text", comma}}}}}}
                      .dump());
    // With any other number of messages sent[1] may not exist or may be something else. The empty
    // text then fails the comparison in the test and does not crash it.
    if (sent.size() != 2) return "";
    return json::parse(sent[1])["params"]["diagnostics"][0]["message"];
}

TEST(LanguageCli, TheLanguageServerTakesTheClientsLanguage) {
    // The same words as on the command line, but without the path in front and the line end
    // behind.
    const std::string german = "Es ist ein nicht erwartetes Zeichen in der Eingabedatei in Zaile "
                               "5 aufgetreten: ,\n  Hinweis: Operanden werden durch Leerzeichen "
                               "getrennt, nicht durch Kommas.";
    const std::string english = "An unexpected character appeared in the input file in line 5: "
                                ",\n  Hint: operands are separated by blanks, not by commas.";
    using zok::Language;
    // Each row gives the client's initialize parameters, the language the server was started with,
    // and the text wanted. A valid "lang" option comes first, then the locale by its language
    // part, then the server's own. An unknown "xx" therefore falls through to the locale "en", and
    // options that are a string instead of an object are passed over.
    const struct {
        json params;
        Language server;
        // A reference, so the two long texts above must live as long as the table.
        const std::string& wanted;
    } cases[] = {
        {json::object(), Language::German, german},
        {json::object(), Language::English, english},
        {{{"locale", "en-US"}}, Language::German, english},
        {{{"locale", "de"}}, Language::English, german},
        // The options win over the locale; what we have no texts for changes nothing.
        {{{"locale", "en"}, {"initializationOptions", {{"lang", "de"}}}},
         Language::English,
         german},
        {{{"locale", "fr-FR"}}, Language::German, german},
        {{{"initializationOptions", {{"lang", "xx"}}}, {"locale", "en"}},
         Language::German,
         english},
        {{{"initializationOptions", "en"}}, Language::German, german},
    };
    for (const auto& c : cases)
        EXPECT_EQ(diagnosticOf(c.params, c.server), c.wanted) << c.params.dump();
}

// Hover quotes the pages of the client's language.
TEST(LanguageCli, TheLanguageServersHoverQuotesThePagesOfTheClientsLanguage) {
    // The first row sends no locale and expects German, the server's default here. The second
    // shows that the region in "en-GB" does not matter.
    const struct {
        json params;
        const char* row;
    } cases[] = {
        {json::object(), "| `LD` | ein lesbares Bit | b ablegen | Kontakt |"},
        {{{"locale", "en-GB"}}, "| `LD` | a readable bit | push b | contact |"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> sent;
        // No language is passed here, unlike in diagnosticOf, so the default of the constructor
        // counts.
        zok::cli::LspServer server([&](const std::string& body) { sent.push_back(body); });
        server.handle(request(1, "initialize", c.params).dump());
        server.handle(json{
            {"jsonrpc", "2.0"},
            {"method", "textDocument/didOpen"},
            {"params",
             {{"textDocument", {{"uri", "file:///p.awl"}, {"version", 1}, {"text", unreadM}}}}}}
                          .dump());
        server.handle(request(2, "textDocument/hover",
                              {{"textDocument", {{"uri", "file:///p.awl"}}},
                               {"position", {{"line", 3}, {"character", 1}}}})
                          .dump());
        // Calling back() on an empty vector is undefined, so the test stops here when nothing was
        // sent.
        ASSERT_FALSE(sent.empty());
        // The reply to the hover is the last message, after the one for initialize and whatever
        // opening the document sent.
        const std::string hover =
            json::parse(sent.back())["result"]["contents"]["value"].get<std::string>();
        // One row of the quoted table is enough to tell the languages apart; the rest of the hover
        // text is free to change.
        EXPECT_NE(hover.find(c.row), std::string::npos) << hover;
    }
}

} // namespace
