#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/FileClashes.h"
#include "cli/GradeResult.h"
#include "cli/Gradebook.h"
#include "cli/HtmlReport.h"
#include "cli/OutputFile.h"
#include "cli/RunScenario.h"
#include "cli/TestReport.h"

namespace zok::cli {

namespace {

const char* const gradeUsage =
    "usage: zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [--csv FILE] [--html DIR] [-j N]\n";

// What one program's process reports, and how the process ended.
struct Graded {
    GradeResult result;
    int exitCode = 0;
    bool hasVerdicts = false; // false: the process gave no report
    bool passed() const { return result.status == GradeStatus::Passed; }
    std::string status() const { return gradeStatusWord(result.status); }
};

// A program whose process gave no report: a run error, in the list and in the JUnit file.
Graded withoutReport(const std::string& program, const std::string& why) {
    Graded g;
    g.result.status = GradeStatus::RunError;
    g.result.line = "run error: " + why;
    g.exitCode = RunFailed;
    TestReport report(program);
    report.check();
    report.error(why);
    g.result.suite = junitSuite(program, program, report);
    return g;
}

Graded cannotStart(const std::string& program, int error) {
    return withoutReport(program, std::string("cannot start a process: ") + std::strerror(error));
}

Graded fromWorker(const std::string& program, const std::string& report, int status) {
    // A process that died (a signal, no memory) has no report of its own.
    if (WIFSIGNALED(status))
        return withoutReport(program,
                             "the run ended with signal " + std::to_string(WTERMSIG(status)));
    std::optional<GradeResult> result;
    if (WIFEXITED(status)) result = GradeResult::decode(report);
    if (!result) return withoutReport(program, "the run ended without a report");
    Graded g;
    g.result = std::move(*result);
    g.hasVerdicts = true;
    g.exitCode = WEXITSTATUS(status);
    return g;
}

// The worker's descriptor for its verdict; its standard output is the script's.
constexpr int verdictFd = 3;
// The worker's descriptor of the list of every program graded, each path ending in a NUL, so
// that no script line writes over another program of the class.
constexpr int programsFd = 4;

// The list for the workers in a file of its own, at a descriptor above those a worker is given;
// -1 when there is none (the workers then guard their own program only).
int programList(const std::vector<std::string>& programs) {
    const int memory = ::memfd_create("zoksim-programs", MFD_CLOEXEC);
    if (memory < 0) return -1;
    std::string list;
    for (const std::string& program : programs)
        list += program + '\0';
    const int fd = writeAll(memory, list) == 0 ? ::fcntl(memory, F_DUPFD_CLOEXEC, 10) : -1;
    ::close(memory);
    return fd;
}

std::vector<std::string> readProgramList(int fd) {
    std::vector<std::string> programs;
    std::string text;
    char buffer[4096];
    // pread: the workers share the file's offset.
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    for (std::size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos;
         start = end + 1)
        programs.push_back(text.substr(start, end - start));
    return programs;
}

// Runs this executable again as a worker for one program, the script (SCRIPTFD, a file) on its
// standard input: opened afresh for each worker, so each reads it from the start, line by line.
Graded gradeInProcess(const std::string& script, int scriptFd, const std::string& program,
                      const std::vector<std::pair<std::string, std::string>>& outputs, int programs,
                      Language language) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return cannotStart(program, errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string scriptPath = "/proc/self/fd/" + std::to_string(scriptFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, scriptPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], verdictFd);
    if (programs >= 0) posix_spawn_file_actions_adddup2(&actions, programs, programsFd);
    // What the script prints is no verdict: dropped, however much it is.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    // The language stands before the command word, as on the grader's own command line.
    std::vector<std::string> words = {"/proc/self/exe", "--lang", languageCode(language),
                                      "__grade-one"};
    // The worker learns of the reports only so that no `load` or `ladder` line lands on them.
    for (const auto& [option, path] : outputs)
        words.insert(words.end(), {option, path});
    if (programs >= 0) words.insert(words.end(), {"--programs", std::to_string(programsFd)});
    // A program or script whose name begins with a dash stays an operand.
    words.insert(words.end(), {"--", script, program});
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return cannotStart(program, spawned);
    }

    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return fromWorker(program, text, status);
}

// A copy of what FD holds to its end in a temporary file, for a script that can be read only
// once (standard input, a pipe); -1 if it cannot be made.
int spool(int fd) {
    std::FILE* copy = std::tmpfile();
    if (copy == nullptr) return -1;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = std::fwrite(buffer, 1, static_cast<std::size_t>(n), copy) ==
             static_cast<std::size_t>(n);
        if (!ok) break;
    }
    ok = ok && std::fflush(copy) == 0;
    const int spooled = ok ? ::fcntl(::fileno(copy), F_DUPFD_CLOEXEC, 0) : -1;
    std::fclose(copy);
    return spooled;
}

// The script as a file every worker can open afresh: the file itself, or a copy of one that
// can be read only once. -1 if it cannot be opened, with the reason in ERROR.
int openScript(const std::string& script, int& error) {
    if (script == "-") {
        errno = 0;
        const int spooled = spool(STDIN_FILENO);
        error = spooled < 0 ? (errno != 0 ? errno : EIO) : 0;
        return spooled;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) {
        error = EISDIR;
        return -1;
    }
    const int fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    const int spooled = spool(fd);
    error = spooled < 0 ? (errno != 0 ? errno : EIO) : 0;
    ::close(fd);
    return spooled;
}

// One line whatever the text holds: a line break or another control character in a path or a
// message is written escaped, so that every program keeps exactly one line of the list.
std::string oneLine(std::string_view text) {
    while (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    std::string line;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            line += c;
        } else if (c == '\n') {
            line += "\\n";
        } else if (c == '\t') {
            line += "\\t";
        } else if (c == '\r') {
            line += "\\r";
        } else {
            const char* const hex = "0123456789abcdef";
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 15];
        }
    }
    return line;
}

// A load error's line: the system's message, and the system's reason after ": ".
std::string loadErrorLine(const std::string& message) {
    const std::string reason = openReason(message);
    return "load error: " + oneLine(message) + (reason.empty() ? "" : ": " + reason);
}

} // namespace

int gradeCommand(const std::vector<std::string>& args, Language language) {
    CommandLine line;
    if (!parseCommandLine(args, {"--junit", "--csv", "--html", "-j"}, line) ||
        line.operands.size() < 2) {
        std::fputs(gradeUsage, stderr);
        return BadUsage;
    }
    const std::vector<std::string>& positional = line.operands;
    long jobs = 0;
    if (const std::string* n = line.value("-j")) {
        char* end = nullptr;
        jobs = (*n)[0] < '0' || (*n)[0] > '9' ? 0 : std::strtol(n->c_str(), &end, 10);
        if (jobs < 1 || jobs > 1024 || *end != '\0') {
            std::fputs("zoksim-cli: -j takes a number of processes, 1..1024\n", stderr);
            return BadUsage;
        }
    }
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    const std::string junit = line.value("--junit") ? *line.value("--junit") : std::string();
    const std::string csv = line.value("--csv") ? *line.value("--csv") : std::string();
    const std::string html = line.value("--html") ? *line.value("--html") : std::string();
    // A folder of pages has no place on standard output.
    if (html == "-") {
        std::fputs("zoksim-cli: --html takes a folder, not -\n", stderr);
        return BadUsage;
    }
    const std::vector<std::string> programs(positional.begin() + 1, positional.end());
    // The report folder's files, each an output of its own: the index and a page per program.
    std::vector<std::string> pages;
    const std::filesystem::path folder(html);
    if (!html.empty())
        for (std::size_t i = 0; i < programs.size(); ++i)
            pages.push_back(
                (folder / reportPageName(i + 1, programs.size(), programs[i])).string());

    // The reports may land on no program, not on the script and not on each other: refused
    // before anything runs.
    FileClashes files;
    for (const std::string& input : positional)
        files.addInput(input);
    std::vector<std::pair<std::string, std::string>> outputs;
    std::vector<std::pair<std::string, std::string>> written;
    for (const auto& [name, path] : line.options) {
        if (name == "-j") continue;
        if (name != "--html") {
            written.emplace_back(name, path);
            outputs.emplace_back(name, path);
            continue;
        }
        written.emplace_back(name, (folder / "index.html").string());
        outputs.emplace_back("--html-index", (folder / "index.html").string());
        for (const std::string& page : pages)
            written.emplace_back(name, page);
    }
    for (const auto& [name, path] : written)
        if (const std::string refusal = files.addOutput(name, path); !refusal.empty()) {
            std::fprintf(stderr, "zoksim-cli: %s\n", refusal.c_str());
            return BadUsage;
        }
    if (!html.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            std::fprintf(stderr, "zoksim-cli: cannot write '%s': %s\n", html.c_str(),
                         ec.message().c_str());
            return BadUsage;
        }
    }

    const std::string& script = positional[0];
    int error = 0;
    const int scriptFd = openScript(script, error);
    if (scriptFd < 0) {
        std::fprintf(stderr, "zoksim-cli: cannot open script '%s': %s\n", script.c_str(),
                     std::strerror(error != 0 ? error : EIO));
        return BadUsage;
    }
    // The gradebook's columns: the cases the script's text names, whatever each program does.
    std::vector<ScriptCase> cases;
    if (!csv.empty()) {
        std::ifstream text("/proc/self/fd/" + std::to_string(scriptFd), std::ios::binary);
        cases = scriptCases(text, firstCaseName(script));
    }

    // A worker that dies early must not take this process with it.
    std::signal(SIGPIPE, SIG_IGN);

    const int list = programList(programs);
    std::vector<Graded> results(programs.size());
    std::vector<bool> done(programs.size(), false);
    std::mutex lock;
    std::condition_variable finished;
    std::size_t next = 0;
    std::vector<std::thread> workers;
    const auto work = [&] {
        for (;;) {
            std::size_t index;
            {
                std::lock_guard<std::mutex> guard(lock);
                if (next == programs.size()) return;
                index = next++;
            }
            auto mine = outputs;
            if (!html.empty()) mine.emplace_back("--html", pages[index]);
            Graded g = gradeInProcess(script, scriptFd, programs[index], mine, list, language);
            std::lock_guard<std::mutex> guard(lock);
            results[index] = std::move(g);
            done[index] = true;
            finished.notify_all();
        }
    };
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(jobs), programs.size());
    for (std::size_t i = 0; i < count; ++i)
        workers.emplace_back(work);

    // In the order given, each line as soon as it and those before it are known.
    int passed = 0;
    bool scriptBad = false;
    std::string suites;
    std::vector<GradebookRow> rows;
    std::vector<IndexEntry> index;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [&] { return done[i]; });
        const Graded& g = results[i];
        guard.unlock();
        std::printf("%s: %s\n", oneLine(programs[i]).c_str(), g.result.line.c_str());
        flushOutput(stdout);
        if (g.passed()) ++passed;
        if (g.exitCode == BadUsage) scriptBad = true;
        suites += g.result.suite;
        if (!html.empty()) {
            index.push_back({programs[i], std::filesystem::path(pages[i]).filename().string(),
                             g.status(), g.result.line});
            // A process that gave no report wrote no page: the grader tells what it knows.
            if (!g.hasVerdicts) {
                ScenarioResult none;
                none.tests = 1;
                none.failed = 1;
                const std::string problem = writeOutputFile(
                    pages[i], htmlRunPage({programs[i], script, g.status(), g.result.line}, none));
                if (!problem.empty()) std::fputs((problem + "\n").c_str(), stderr);
                if (!problem.empty()) scriptBad = true;
            }
        }
        if (!csv.empty())
            rows.push_back(gradebookRow(programs[i], g.status(),
                                        g.hasVerdicts ? &g.result.verdicts : nullptr, cases));
    }
    for (std::thread& t : workers)
        t.join();
    if (list >= 0) ::close(list);
    ::close(scriptFd);
    const int failed = static_cast<int>(programs.size()) - passed;
    std::printf("%d passed, %d failed\n", passed, failed);
    flushOutput(stdout);

    int code = scriptBad ? BadUsage : failed == 0 ? Success : LoadFailed;
    const auto report = [&](const std::string& problem) {
        if (problem.empty()) return;
        std::fputs((problem + "\n").c_str(), stderr);
        code = BadUsage;
    };
    if (!junit.empty()) report(writeOutputFile(junit, junitDocument(suites)));
    if (!csv.empty()) report(writeOutputFile(csv, gradebookCsv(cases, rows)));
    if (!html.empty())
        report(writeOutputFile((folder / "index.html").string(),
                               htmlIndexPage(script, index, passed, failed)));
    return code;
}

int gradeWorkerCommand(const std::vector<std::string>& args, Language language) {
    CommandLine words;
    if (!parseCommandLine(args, {"--junit", "--csv", "--html", "--html-index", "--programs"},
                          words) ||
        words.operands.size() != 2)
        return BadUsage;
    const std::string& script = words.operands[0];
    const std::string& program = words.operands[1];
    // Opened anew, so that the script can be read once ahead and then again, as `run` reads a
    // file; what cannot be opened so is read as it comes.
    std::ifstream file("/dev/stdin", std::ios::binary);

    FileClashes files;
    files.addInput(program);
    if (script != "-") files.addInput(script);
    for (const char* output : {"--junit", "--csv", "--html", "--html-index"})
        if (const std::string* path = words.value(output)) files.addOutput(output, *path);
    if (const std::string* list = words.value("--programs")) {
        const int fd = std::atoi(list->c_str());
        files.addInputsLater([fd] { return readProgramList(fd); });
    }

    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) return RunFailed;
    Scenario s;
    s.program = program;
    s.script = script;
    s.suite = program;
    s.input = file.is_open() ? static_cast<std::istream*>(&file) : &std::cin;
    s.out = sink;
    s.err = sink;
    s.files = &files;
    s.language = language;
    if (const std::string* page = words.value("--html")) s.htmlPath = *page;
    const ScenarioResult r = runScenario(s);
    std::fclose(sink);
    // A page that cannot be written is the grader's failure to write its output.
    int code = r.exitCode;
    if (!s.htmlPath.empty())
        if (const std::string problem = writeHtmlReport(s.htmlPath, s, r); !problem.empty()) {
            std::fputs((problem + "\n").c_str(), stderr);
            code = BadUsage;
        }

    GradeResult result;
    if (!r.loadError.empty()) {
        result.status = GradeStatus::LoadError;
        result.line = loadErrorLine(r.loadError + "\n");
    } else if (r.exitCode == RunFailed) {
        result.status = GradeStatus::RunError;
        result.line = "run error: " + oneLine(r.stopMessage);
    } else if (r.exitCode == LoadFailed && !r.stopMessage.empty()) {
        result.status = GradeStatus::LoadError;
        result.line = loadErrorLine(r.stopMessage);
    } else if (r.exitCode == BadUsage) {
        result.status = GradeStatus::ScriptError;
        result.line = "script error: " + oneLine(r.stopMessage);
    } else {
        const std::string points = r.hasPoints ? ", " + std::to_string(r.points) + " of " +
                                                     std::to_string(r.maxPoints) + " points"
                                               : std::string();
        result.status = r.failed == 0 ? GradeStatus::Passed : GradeStatus::Failed;
        if (r.failed == 0)
            result.line = "passed (" + std::to_string(r.tests) + " tests" + points + ")";
        else
            result.line = "failed (" + std::to_string(r.failed) + " of " + std::to_string(r.tests) +
                          " tests" + points + ")";
    }
    result.verdicts.firstCaseReported = r.firstCaseReported;
    for (const TestCase& c : r.cases) {
        result.verdicts.passed.push_back(!c.failed());
        result.verdicts.points.push_back(c.points);
    }
    result.suite = r.junitSuite;
    return writeAll(verdictFd, result.encode()) == 0 ? code : RunFailed;
}

} // namespace zok::cli
