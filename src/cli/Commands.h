#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace zok::cli {

// Exit codes shared by every command.
enum ExitCode : int { Success = 0, LoadFailed = 1, BadUsage = 2, RunFailed = 3 };

// Each command gets the words after its own name.
int checkCommand(const std::vector<std::string>& args);
int runCommand(const std::vector<std::string>& args);
int ladderCommand(const std::vector<std::string>& args);
int gradeCommand(const std::vector<std::string>& args);
// One program of `grade`, in a process of its own: the script on standard input, the
// program's line and JUnit suite on file descriptor 3, never on standard output, which carries
// what the script prints (`ladder -`, `print`) and which the grader drops.
int gradeWorkerCommand(const std::vector<std::string>& args);
// The tests of the desktop's window "Prüfung": PROGRAM SCRIPT, the results on standard output.
int testsWorkerCommand(const std::vector<std::string>& args);

// Prints "PROGRAM: MESSAGE" and its hint on OUT, as every command reports a program that did not
// load, and returns LoadFailed.
int reportLoadError(std::FILE* out, const std::string& program, const std::string& message);

// When MESSAGE is the loader's "File PATH not found", the system's reason why PATH did not open
// ("Is a directory"); else "".
std::string openReason(const std::string& message);

// MESSAGE, and when it is the loader's "File PATH not found", the system's reason why PATH did
// not open ("Permission denied") on a line of its own after it.
std::string withOpenReason(const std::string& message);

} // namespace zok::cli
