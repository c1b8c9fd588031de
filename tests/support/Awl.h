#pragma once
// Test programs are written as users write them: AWL text, read by the real parser.
#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/CPU.h"
#include "instructions/Operation.h"
#include "instructions/OperationFactory.h"
#include "text/ProgramLoader.h"

namespace zok::test {

// A whole program. A text that begins with a network is the body of the main organization
// block (MAIN:OB1); whole blocks may follow that body.
inline std::string awlProgram(std::string_view text) {
    if (text.substr(0, 7) != "NETWORK") return std::string(text);
    std::size_t end = text.size();
    for (const char* keyword : {"\nSUBROUTINE_BLOCK", "\nINTERRUPT_BLOCK"})
        end = std::min(end, text.find(keyword));
    std::string body(text.substr(0, end));
    if (!body.empty() && body.back() != '\n') body += '\n';
    std::string rest(end < text.size() ? text.substr(end + 1) : std::string_view());
    return "ORGANIZATION_BLOCK MAIN:OB1\nBEGIN\n" + body + "END_ORGANIZATION_BLOCK\n" + rest;
}

// Loads the program into the CPU as the "Laden" command does (no reset).
inline void loadAwl(CPU& cpu, std::string_view text) {
    loadProgramText(cpu, awlProgram(text));
}

// One instruction line ("TON T37 10"), created and validated as the parser does, so that
// its errors come without the parser's line number.
inline std::unique_ptr<Operation> instruction(CPU& cpu, std::string_view line) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t begin = line.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos) break;
        std::size_t end = std::min(line.find_first_of(" \t", begin), line.size());
        words.emplace_back(line.substr(begin, end - begin));
        at = end;
    }
    words.resize(4);
    auto operand = [&](int i) { return words[i].empty() ? nullptr : words[i].c_str(); };
    auto operation = createOperation(cpu, words[0], operand(1), operand(2), operand(3));
    operation->validate();
    return operation;
}

// A test name of words for a parameterised case given as AWL text: its instruction lines,
// with the signs spelt out ("LD E0.0 / = A0.0" is LD_E0_0_Eq_A0_0).
inline std::string awlCaseName(std::string_view text) {
    std::string name;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line.substr(0, 7) == "NETWORK") continue;
        for (char c : line) {
            const char* word = c == '='   ? "Eq"
                               : c == '+' ? "Plus"
                               : c == '-' ? "Minus"
                               : c == '*' ? "Times"
                               : c == '/' ? "Slash"
                               : c == '<' ? "Lt"
                               : c == '>' ? "Gt"
                               : c == '#' ? "Hash"
                                          : nullptr;
            if (word) {
                name += word;
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                name += c;
            } else if (!name.empty() && name.back() != '_') {
                name += '_';
            }
        }
        if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? "empty" : name;
}

} // namespace zok::test
