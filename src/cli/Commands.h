#pragma once
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Language.h"

namespace zok::cli {

// Exit codes shared by every command.
enum ExitCode : int { Success = 0, LoadFailed = 1, BadUsage = 2, RunFailed = 3 };

// Each command gets the words after its own name, and the language of the system's messages
// and words (`--lang` before the command word; German unless asked).
using CommandFunction = int (*)(const std::vector<std::string>& args, Language language);

// One top-level command: the usage text and every `--help` page are made from these.
struct CliCommand {
    const char* name;
    CommandFunction run;
    const char* help;           // what `zoksim-cli NAME --help` prints; null: no page of its own
    const char* synopsis;       // its lines in the usage's SYNOPSIS; null: not listed
    const char* summary;        // its paragraph in the usage's DESCRIPTION; null: not listed
    bool describedLast = false; // described after the commands it builds on
};

// Every command, in the order the usage lists them.
std::span<const CliCommand> commands();
// The command called NAME; null when there is none.
const CliCommand* findCommand(const std::string& name);
// What `zoksim-cli --help` prints.
std::string usageText();
// Tells that NAME is no command, and returns BadUsage.
int unknownCommand(const std::string& name);

int checkCommand(const std::vector<std::string>& args, Language language = Language::German);
int runCommand(const std::vector<std::string>& args, Language language = Language::German);
int ladderCommand(const std::vector<std::string>& args, Language language = Language::German);
int gradeCommand(const std::vector<std::string>& args, Language language = Language::German);
// One program of `grade`, in a process of its own: the script on standard input, the
// program's line and JUnit suite on file descriptor 3, never on standard output, which carries
// what the script prints (`ladder -`, `print`) and which the grader drops.
int gradeWorkerCommand(const std::vector<std::string>& args, Language language = Language::German);
// The tests of the desktop's window "Prüfung": PROGRAM SCRIPT, the results on standard output.
int testsWorkerCommand(const std::vector<std::string>& args, Language language = Language::German);

// Prints "PROGRAM: MESSAGE" and its hint on OUT, as every command reports a program that did not
// load, and returns LoadFailed.
int reportLoadError(std::FILE* out, const std::string& program, const std::string& message,
                    Language language = Language::German);

// When MESSAGE is the loader's "File PATH not found", the system's reason why PATH did not open
// ("Is a directory"); else "".
std::string openReason(const std::string& message);

// MESSAGE, and when it is the loader's "File PATH not found", the system's reason why PATH did
// not open ("Permission denied") on a line of its own after it.
std::string withOpenReason(const std::string& message);

// The program text tools: `check --warnings` uses them too.
int xrefCommand(const std::vector<std::string>& args, Language language = Language::German);
// The client's language (its initialization options, else its locale) wins over LANGUAGE.
int lspCommand(const std::vector<std::string>& args, Language language = Language::German);
// After a program loaded: "PROGRAM:LINE: Warnung: TEXT" per warning, in line order.
void printWarnings(const std::string& program, Language language = Language::German);
// The whole file as bytes, or nullopt when it cannot be read.
std::optional<std::string> readProgramBytes(const std::string& path);

} // namespace zok::cli
