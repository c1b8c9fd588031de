/*
 * Runs the command line: takes the language option, looks up the command by its first word and
 * hands it the remaining words. The exit code goes through `finishStandardOutput` on every normal
 * return from `dispatch` and also when memory ran out.
 */
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/LanguageOption.h"
#include "cli/OutputFile.h"

namespace {

bool asksForHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

} // namespace

static int dispatch(int argc, char** argv) {
    using namespace zok::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    zok::Language language = zok::Language::German;
    if (!readLanguageOption(args, language)) return BadUsage;
    if (args.empty()) {
        std::fputs(usageText().c_str(), stderr);
        return BadUsage;
    }
    const std::string name = args.front();
    // The command sees only its own arguments, without its name.
    args.erase(args.begin());
    if (name == "--version") {
        std::puts("zoksim-cli " ZOK_VERSION);
        return Success;
    }
    const CliCommand* command = findCommand(asksForHelp(name) ? "help" : name);
    if (command == nullptr) return unknownCommand(name);
    // A command's help is the word right after it; anywhere else --help is an ordinary word.
    if (!args.empty() && asksForHelp(args.front()) && command->help != nullptr) {
        std::fputs(command->help, stdout);
        return Success;
    }
    // A command without a help text also gets here with `--help` as its first argument.
    return command->run(args, language);
}

int main(int argc, char** argv) {
    zok::cli::keepStandardOutputReasons();
    int code;
    try {
        code = dispatch(argc, argv);
    } catch (const std::bad_alloc&) {
        // Flushed first, so output already made comes before the message when both streams share a
        // terminal.
        std::fflush(stdout);
        std::fputs("zoksim-cli: out of memory\n", stderr);
        code = zok::cli::RunFailed;
    }
    return zok::cli::finishStandardOutput(code);
}
