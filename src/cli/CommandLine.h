#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zok::cli {

// The words after a command's name, as every command reads them: a word that begins with `-`
// (other than `-` alone) is an option until `--`, after which every word is an operand.
struct CommandLine {
    std::vector<std::string> operands;
    // The options in the order given, each with its value.
    std::vector<std::pair<std::string, std::string>> options;
    // The value of OPTION, or null when it was not given; a flag's value is empty.
    const std::string* value(std::string_view option) const;
    bool has(std::string_view option) const { return value(option) != nullptr; }
};

// OPTIONS are the command's options, each taking a value (`--junit FILE`, `-j N`, also `-jN`);
// FLAGS take none (`--warnings`). False for a bad command line: an unknown option, one given
// twice, or one without a value.
bool parseCommandLine(const std::vector<std::string>& args,
                      std::initializer_list<std::string_view> options, CommandLine& line,
                      std::initializer_list<std::string_view> flags = {});

} // namespace zok::cli
