#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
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
#include <thread>
#include <vector>

#include "cli/Commands.h"
#include "cli/OutputFile.h"
#include "cli/RunScenario.h"
#include "cli/TestReport.h"

namespace zok::cli {

namespace {

const char* const gradeUsage = "usage: zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [-j N]\n";

// What one program's process reports: its line of the list and its <testsuite>.
struct Graded {
    std::string line; // after "PROGRAM: "
    std::string suite;
    int exitCode = 0;
    bool passed() const { return line.rfind("passed", 0) == 0; }
};

// A program whose process gave no report: a run error, in the list and in the JUnit file.
Graded withoutReport(const std::string& program, const std::string& why) {
    Graded g;
    g.line = "run error: " + why;
    g.exitCode = RunFailed;
    TestReport report(program);
    report.check();
    report.error(why);
    g.suite = junitSuite(program, program, report);
    return g;
}

Graded cannotStart(const std::string& program, int error) {
    return withoutReport(program, std::string("cannot start a process: ") + std::strerror(error));
}

// The first line of a worker's output is its status, the rest its suite.
Graded parseWorkerOutput(const std::string& program, const std::string& text, int status) {
    // A process that died (a signal, no memory) has no report of its own.
    if (WIFSIGNALED(status))
        return withoutReport(program,
                             "the run ended with signal " + std::to_string(WTERMSIG(status)));
    const std::size_t end = text.find('\n');
    if (!WIFEXITED(status) || end == std::string::npos)
        return withoutReport(program, "the run ended without a report");
    Graded g;
    g.line = text.substr(0, end);
    g.suite = text.substr(end + 1);
    g.exitCode = WEXITSTATUS(status);
    return g;
}

// Runs this executable again as a worker for one program, the script (SCRIPTFD, a file) on its
// standard input: opened afresh for each worker, so each reads it from the start, line by line.
Graded gradeInProcess(const std::string& script, int scriptFd, const std::string& program) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return cannotStart(program, errno);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string scriptPath = "/proc/self/fd/" + std::to_string(scriptFd);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, scriptPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    std::string exe = "/proc/self/exe";
    std::string command = "__grade-one";
    std::string scriptArg = script;
    std::string programArg = program;
    char* argv[] = {exe.data(), command.data(), scriptArg.data(), programArg.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, &attributes, argv, environ);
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
    return parseWorkerOutput(program, text, status);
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
// can be read only once. -1 if it cannot be opened.
int openScript(const std::string& script) {
    if (script == "-") return spool(STDIN_FILENO);
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) return -1;
    const int fd = ::open(script.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))) return fd;
    const int spooled = spool(fd);
    ::close(fd);
    return spooled;
}

std::string oneLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

} // namespace

int gradeCommand(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    std::string junit;
    long jobs = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--junit") {
            if (i + 1 == args.size() || !junit.empty() || args[i + 1].empty()) {
                std::fputs(gradeUsage, stderr);
                return BadUsage;
            }
            junit = args[++i];
        } else if (a.rfind("-j", 0) == 0) {
            const std::string n = a.size() > 2 ? a.substr(2) : i + 1 < args.size() ? args[++i] : "";
            char* end = nullptr;
            jobs = n.empty() || n[0] < '0' || n[0] > '9' ? 0 : std::strtol(n.c_str(), &end, 10);
            if (jobs < 1 || jobs > 1024 || *end != '\0') {
                std::fputs("zoksim-cli: -j takes a number of processes, 1..1024\n", stderr);
                return BadUsage;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            std::fputs(gradeUsage, stderr);
            return BadUsage;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2) {
        std::fputs(gradeUsage, stderr);
        return BadUsage;
    }
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());

    const std::string& script = positional[0];
    const int scriptFd = openScript(script);
    if (scriptFd < 0) {
        std::fprintf(stderr, "zoksim-cli: cannot open script '%s'\n", script.c_str());
        return BadUsage;
    }
    const std::vector<std::string> programs(positional.begin() + 1, positional.end());

    // A worker that dies early must not take this process with it.
    std::signal(SIGPIPE, SIG_IGN);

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
            Graded g = gradeInProcess(script, scriptFd, programs[index]);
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
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::unique_lock<std::mutex> guard(lock);
        finished.wait(guard, [&] { return done[i]; });
        const Graded& g = results[i];
        guard.unlock();
        std::printf("%s: %s\n", programs[i].c_str(), g.line.c_str());
        std::fflush(stdout);
        if (g.passed()) ++passed;
        if (g.exitCode == BadUsage) scriptBad = true;
        suites += g.suite;
    }
    for (std::thread& t : workers)
        t.join();
    ::close(scriptFd);
    const int failed = static_cast<int>(programs.size()) - passed;
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);

    int code = scriptBad ? BadUsage : failed == 0 ? Success : LoadFailed;
    if (!junit.empty()) {
        const std::string problem = writeOutputFile(junit, junitDocument(suites));
        if (!problem.empty()) {
            std::fputs((problem + "\n").c_str(), stderr);
            code = BadUsage;
        }
    }
    return code;
}

int gradeWorkerCommand(const std::vector<std::string>& args) {
    if (args.size() != 2) return BadUsage;
    const std::string& script = args[0];
    const std::string& program = args[1];
    // Opened anew, so that the script can be read once ahead and then again, as `run` reads a
    // file; what cannot be opened so is read as it comes.
    std::ifstream file("/dev/stdin", std::ios::binary);

    std::FILE* sink = std::fopen("/dev/null", "w");
    if (sink == nullptr) return RunFailed;
    Scenario s;
    s.program = program;
    s.script = script;
    s.suite = program;
    s.input = file.is_open() ? static_cast<std::istream*>(&file) : &std::cin;
    s.out = sink;
    s.err = sink;
    const ScenarioResult r = runScenario(s);
    std::fclose(sink);

    std::string line;
    if (!r.loadError.empty())
        line = "load error: " + oneLine(r.loadError);
    else if (r.exitCode == RunFailed)
        line = "run error: " + oneLine(r.stopMessage);
    else if (r.exitCode == LoadFailed && !r.stopMessage.empty())
        line = "load error: " + oneLine(r.stopMessage);
    else if (r.exitCode == BadUsage)
        line = "script error: " + oneLine(r.stopMessage);
    else if (r.failed == 0)
        line = "passed (" + std::to_string(r.tests) + " tests)";
    else
        line = "failed (" + std::to_string(r.failed) + " of " + std::to_string(r.tests) + " tests)";
    const std::string report = line + "\n" + r.junitSuite;
    std::fwrite(report.data(), 1, report.size(), stdout);
    return std::fflush(stdout) == 0 ? r.exitCode : RunFailed;
}

} // namespace zok::cli
