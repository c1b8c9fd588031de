/*
 * Sorts the words after a command's name into operands and named option values, in one pass from
 * left to right that ends at the first bad word. parseCommandLine writes straight into the
 * caller's CommandLine and looks for repeats in that same object, so it should be handed an empty
 * one, and after a false result it still holds the words read so far.
 */
#include "cli/CommandLine.h"

#include <algorithm>

namespace zok::cli {

const std::string* CommandLine::value(std::string_view option) const {
    for (const auto& [name, value] : options)
        if (name == option) return &value;
    return nullptr;
}

bool parseCommandLine(const std::vector<std::string>& args,
                      std::initializer_list<std::string_view> options, CommandLine& line,
                      std::initializer_list<std::string_view> flags) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            line.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (std::find(flags.begin(), flags.end(), word) != flags.end()) {
            if (line.has(word)) return false;
            line.options.emplace_back(word, std::string());
            continue;
        }
        std::string name = word;
        std::string value;
        bool attached = false;
        if (std::find(options.begin(), options.end(), word) == options.end()) {
            // A short option may carry its value in the same word: -j8.
            name = word.substr(0, 2);
            // `-j8` is cut into `-j` and `8`; a word with two dashes is never cut, so `--junit=x`
            // is refused as unknown.
            if (word[1] == '-' || std::find(options.begin(), options.end(), name) == options.end())
                return false;
            value = word.substr(2);
            attached = true;
        }
        if (!attached) {
            // The next word is the value whatever it looks like: `--junit --help` names a file.
            if (i + 1 == args.size()) return false;
            value = args[++i];
        }
        // `-j8 -j 4` fails here on the second `-j`, and `--junit ""` on its empty value.
        if (value.empty() || line.value(name) != nullptr) return false;
        line.options.emplace_back(std::move(name), std::move(value));
    }
    return true;
}

} // namespace zok::cli
