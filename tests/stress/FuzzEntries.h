#pragma once
// What each fuzz target does with one input. The fuzzers and the regression test of their
// fixtures both call these, so a kept input replays exactly as it was found.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/LspServer.h"
#include "cli/Script.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "core/Writer.h"
#include "edit/CrossReference.h"
#include "edit/Diagnostics.h"
#include "edit/EditorQueries.h"
#include "edit/ProgramDocument.h"
#include "operands/OperandParser.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"
#include "text/ProgramLoader.h"
#include "views/KOPDraw.h"
#include "views/KOPNet.h"

namespace zok::fuzz {

// A surface that keeps nothing but still hands every text to the caller's checks.
class DiscardDraw final : public KOPDraw {
public:
    int charWidth() override { return 8; }
    int lineHeight() override { return 15; }
    void line(int, int, int, int) override {}
    void text(int, int, const char* s) override { chars += std::string_view(s).size(); }
    std::size_t chars = 0;
};

// Every run starts from the same clock (and a new simulation's bus seed), so an input
// behaves the same each time.
inline Clock repeatableStart() {
    Clock start;
    start.manualClock = 0;
    return start;
}

template <class F> void ignoringEngineErrors(F f) {
    try {
        f();
    } catch (const CPUException&) {
        // a clear error is a correct answer to a bad input
    }
}

// The bytes as a program text in an editor: every question the editor tools answer, at a
// few places of the text.
inline void editInput(std::string_view text) {
    const edit::ProgramDocument document{std::string(text)};
    (void)edit::programDiagnostics(document);
    (void)edit::crossReference(document);
    (void)edit::documentOutline(document);
    (void)edit::formattedText(document);
    for (std::size_t offset : {std::size_t{0}, text.size() / 3, text.size() / 2, text.size()}) {
        (void)edit::completionAt(document, offset);
        (void)edit::hoverAt(document, offset);
        (void)edit::definitionAt(document, offset);
        (void)edit::referencesAt(document, offset);
    }
}

// The bytes as a program file: load, then what `check`, `run` and `ladder` do with it, and
// what the editor tools make of it.
inline void loadProgramInput(const std::uint8_t* data, std::size_t size) {
    editInput(std::string_view(reinterpret_cast<const char*>(data), size));
    Simulation sim(repeatableStart());
    try {
        loadProgramText(sim.cpu(), std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const CPUException&) {
        return;
    }
    (void)countProgram(sim.cpu().program.get());
    ignoringEngineErrors([&] {
        sim.reset();
        for (int i = 0; i < 3; ++i) {
            sim.clock().manualClock += 10;
            sim.singleStep();
        }
    });
    ignoringEngineErrors([&] {
        KOPNet net;
        net.build(sim.cpu().program.get());
        (void)net.describe();
        DiscardDraw surface;
        (void)net.width(surface);
        (void)net.height(surface);
        net.draw(surface);
    });
}

// The bytes as an operand text; a parsed operand is printed and read in every width.
inline void parseOperandInput(const std::uint8_t* data, std::size_t size) {
    Simulation sim(repeatableStart());
    std::unique_ptr<Parameter> operand;
    try {
        operand =
            parseOperand(sim.cpu(), std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const CPUException&) {
        return;
    }
    StringWriter w;
    operand->print(w);
    (void)operand->access();
    (void)operand->kind();
    Parameter& p = *operand;
    ignoringEngineErrors([&] { (void)p.getBit(); });
    ignoringEngineErrors([&] { (void)p.getByte(); });
    ignoringEngineErrors([&] { (void)p.getWord(); });
    ignoringEngineErrors([&] { (void)p.getLong(); });
    ignoringEngineErrors([&] { (void)p.getReal(); });
    for (int i : {0, 1, 7, 8, 4095, -1}) {
        ignoringEngineErrors([&] { (void)p.getBitAt(i); });
        ignoringEngineErrors([&] { (void)p.getByteAt(i); });
        ignoringEngineErrors([&] { (void)p.getWordAt(i); });
        ignoringEngineErrors([&] { (void)p.getLongAt(i); });
    }
    ignoringEngineErrors([&] { p.setBit(1); });
    ignoringEngineErrors([&] { p.setByte(0x5A); });
    ignoringEngineErrors([&] { p.setWord(0x1234); });
    ignoringEngineErrors([&] { p.setLong(-2); });
    ignoringEngineErrors([&] { p.setReal(1.5f); });
    for (int i : {0, 1, 8, -1}) {
        ignoringEngineErrors([&] { p.setBitAt(i, 1); });
        ignoringEngineErrors([&] { p.setByteAt(i, 1); });
        ignoringEngineErrors([&] { p.setWordAt(i, 1); });
        ignoringEngineErrors([&] { p.setLongAt(i, 1); });
    }
}

// The program the scripts run against: analog words in and out, a timer, a counter and the
// local LEDs, so every kind of item has something live behind it.
inline constexpr const char* scriptProgram =
    "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n"
    "NETWORK 1\nLD SM0.0\n= A2.7\nMOVW AEW0 VW0\nMOVW VW0 AAW0\n"
    "NETWORK 2\nLD E0.0\nTON T37 10\n"
    "NETWORK 3\nLD E0.1\nLD E0.2\nZV Z5 3\n"
    "NETWORK 4\nLD E0.3\n= A0.0\n"
    "END_ORGANIZATION_BLOCK\n";

// Whether the fuzzer lets a script line through. Loading files would read whatever the
// machine holds, `ladder` would write files anywhere, and a pass count (or a wait) of
// thousands is a long run, not a fault.
inline bool scriptLineAllowed(const std::string& line) {
    std::istringstream words(line);
    std::string first, second, op, value, within, ms;
    words >> first >> second >> op >> value >> within >> ms;
    if (first == "load" || first == "ladder") return false;
    if (first == "pass" && second != "step" && second.size() > 2) return false;
    if (first == "wait" && ms.size() > 2) return false;
    return true;
}

// The bytes as a scenario script, line by line, against the program above.
inline void scriptInput(const std::uint8_t* data, std::size_t size) {
    Simulation sim(repeatableStart());
    PanelInputs panel(sim.target());
    loadProgramText(sim.cpu(), scriptProgram);
    sim.reset();
    std::FILE* sink = std::fopen("/dev/null", "w");
    if (!sink) return;
    {
        cli::ScriptRunner runner(sim, panel, "", sink, sink);
        std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
        std::string line;
        int number = 0;
        while (std::getline(script, line)) {
            ++number;
            if (!scriptLineAllowed(line)) continue;
            if (!runner.runLine(number, line)) break;
        }
    }
    std::fclose(sink);
}

// The bytes as what a client sends the language server: cut into messages, handled in
// batches of three (so cancellations meet their requests), the answers thrown away.
inline void lspInput(const std::uint8_t* data, std::size_t size) {
    cli::LspServer server([](const std::string& body) { (void)body; });
    cli::LspMessageReader reader;
    reader.append(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> batch;
    while (auto body = reader.next()) {
        batch.push_back(std::move(*body));
        if (batch.size() == 3) {
            server.handleBatch(batch);
            batch.clear();
        }
    }
    server.handleBatch(batch);
}

} // namespace zok::fuzz
