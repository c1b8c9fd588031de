#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/LanguageOption.h"
#include "cli/OutputFile.h"

namespace {

const char* const usage =
    "NAME\n"
    "    zoksim-cli - the ZOK-Simulator engine without a window\n"
    "\n"
    "SYNOPSIS\n"
    "    zoksim-cli [--lang de|en] COMMAND ...\n"
    "    zoksim-cli check PROGRAM.awl [--warnings]\n"
    "    zoksim-cli run PROGRAM.awl [SCRIPT|-] [--junit FILE] [--vcd FILE] [--csv FILE]\n"
    "    zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [-j N]\n"
    "    zoksim-cli ladder PROGRAM.awl [--svg FILE]\n"
    "    zoksim-cli xref PROGRAM.awl\n"
    "    zoksim-cli lsp\n"
    "    zoksim-cli COMMAND --help\n"
    "    zoksim-cli help [COMMAND]\n"
    "    zoksim-cli --help | --version\n"
    "\n"
    "DESCRIPTION\n"
    "    check   Loads the program as the \"Laden\" command does and reports blocks,\n"
    "            networks and instruction lines, or the load error; with --warnings\n"
    "            also the program's warnings, one line each.\n"
    "    run     Builds the plant, the AS-Interface bus and the CPU, loads the program and\n"
    "            executes the scenario SCRIPT line by line (standard input for -). Without a\n"
    "            script: pass 1000 step 1, then print AB0 AB1 plant.lamp0..plant.lamp3.\n"
    "    ladder  Lays out every network as the ladder view does and prints the grids as\n"
    "            text, or writes the whole view as an SVG picture with --svg FILE\n"
    "            (- for standard output).\n"
    "    xref    Prints the cross-reference: every operand, the lines that read or write it.\n"
    "    lsp     A language server (LSP 3.17) on standard input and output for editors.\n"
    "    grade   Runs the script against every program, each in a process of its own, and\n"
    "            prints one line per program and a summary.\n"
    "\n"
    "    Options may stand anywhere after the command word; -- ends them, so that a\n"
    "    file whose name begins with a dash can follow (zoksim-cli check -- -dash.awl).\n"
    "    No output is written over an input: such a command line is refused, exit 2.\n"
    "\n"
    "    --lang en before the command word shows the system's messages and words\n"
    "    (the load and run errors, Fehler, Netzwerk, Warnung, check's counts, the views'\n"
    "    texts) in English; --lang de, the default, in German, as the window shows them.\n"
    "\n"
    "    zoksim-cli run --help lists the script commands, items and value rules.\n"
    "\n"
    "EXIT STATUS\n"
    "    0 success; 1 the program did not load, or an expectation failed;\n"
    "    2 bad command line or bad script line, or output that cannot be written;\n"
    "    3 an error while the program ran, or out of memory.\n";

} // namespace

namespace {

bool asksForHelp(const std::string& word) {
    return word == "--help" || word == "-h";
}

int unknownCommand(const std::string& command) {
    std::fprintf(stderr, "zoksim-cli: unknown command '%s' (see zoksim-cli --help)\n",
                 command.c_str());
    return zok::cli::BadUsage;
}

// `help COMMAND`, `--help COMMAND`: the page of one command, or the summary without one.
int help(const std::vector<std::string>& words) {
    if (words.size() > 1) {
        std::fputs("usage: zoksim-cli help [COMMAND]\n", stderr);
        return zok::cli::BadUsage;
    }
    if (words.empty()) {
        std::fputs(usage, stdout);
        return zok::cli::Success;
    }
    const char* page = zok::cli::commandHelp(words.front());
    if (page == nullptr) return unknownCommand(words.front());
    std::fputs(page, stdout);
    return zok::cli::Success;
}

} // namespace

static int dispatch(int argc, char** argv) {
    using namespace zok::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    zok::Language language = zok::Language::German;
    if (!readLanguageOption(args, language)) return BadUsage;
    if (args.empty()) {
        std::fputs(usage, stderr);
        return BadUsage;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "help" || asksForHelp(command)) return help(args);
    if (command == "--version") {
        std::puts("zoksim-cli " ZOK_VERSION);
        return Success;
    }
    // A command's help is the word right after it; anywhere else --help is an ordinary word.
    if (!args.empty() && asksForHelp(args.front()) && commandHelp(command) != nullptr)
        return help({command});
    if (command == "check") return checkCommand(args, language);
    if (command == "run") return runCommand(args, language);
    if (command == "ladder") return ladderCommand(args, language);
    if (command == "grade") return gradeCommand(args, language);
    if (command == "xref") return xrefCommand(args, language);
    if (command == "lsp") return lspCommand(args, language);
    if (command == "__grade-one") return gradeWorkerCommand(args, language);
    if (command == "__tests") return testsWorkerCommand(args, language);
    return unknownCommand(command);
}

int main(int argc, char** argv) {
    zok::cli::keepStandardOutputReasons();
    int code;
    try {
        code = dispatch(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        std::fputs("zoksim-cli: out of memory\n", stderr);
        code = zok::cli::RunFailed;
    }
    return zok::cli::finishStandardOutput(code);
}
