/*
 * Runs a test script in a child process and turns the text it prints into a TestsResult.
 * TestsRun::start spawns the worker with its output on a pipe; a thread collects that output to
 * its end, reaps the process, parses the report and hands over the result. stop kills the worker
 * and waits for the thread, which then keeps silent. The parser works line by line, the first word
 * naming the kind of line, and builds the timing diagrams once the cases and items are known.
 */
#include "app/TestsRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zok {

namespace {

// Undoes the escapes that keep a text on one line: \n and \r become line breaks, and a backslash
// before any other character yields that character. A lone backslash at the end is kept.
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The next blank-separated word of LINE, which loses it.
std::string_view word(std::string_view& line) {
    const std::size_t end = line.find(' ');
    const std::string_view w = line.substr(0, end);
    // Just one blank is removed, so two in a row give an empty word next time. What is left over
    // may itself contain blanks, which is how names and messages are read.
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + 1);
    return w;
}

// The copy supplies the terminating null that strtoll needs and a string_view lacks. A word
// without a number gives 0.
long long number(std::string_view w) {
    return std::strtoll(std::string(w).c_str(), nullptr, 10);
}

} // namespace

std::string TestsResult::summary() const {
    int passed = 0;
    for (const TestsCase& c : cases)
        if (c.passed()) ++passed;
    // The second count is the total less the passed cases, so "error" and "skipped" are included
    // in it.
    std::string text = std::to_string(passed) + " bestanden, " +
                       std::to_string(static_cast<int>(cases.size()) - passed) + " fehlgeschlagen";
    if (hasPoints)
        text += ", " + std::to_string(points) + " von " + std::to_string(maxPoints) + " Punkten";
    return text;
}

TestsResult parseTestsReport(std::string_view text) {
    TestsResult r;
    struct Item {
        std::string name;
        bool bit;
    };
    std::vector<Item> items;
    // Runs parallel to r.cases: marks[i] holds the timed lines of case i, so both must grow
    // together.
    std::vector<std::vector<std::pair<std::uint32_t, std::string>>> marks;
    std::vector<TimingDiagram> diagrams;
    // Some cases get no diagram, so owner[k] records which case diagram k belongs to.
    std::vector<std::size_t> owner;
    bool diagramsMade = false;
    // Each diagram needs its signals before its first change, so this runs at the first "change"
    // line, or after the loop if there was none. Items, cases and marks that came later would not
    // be in the diagrams.
    const auto makeDiagrams = [&] {
        diagramsMade = true;
        if (items.empty()) return;
        for (std::size_t i = 0; i < r.cases.size(); ++i) {
            const TestsCase& c = r.cases[i];
            // As the report pages: a case that took no time and found nothing has no diagram.
            if (c.result == "skipped" || (c.endMs <= c.startMs && marks[i].empty())) continue;
            TimingDiagram& d = diagrams.emplace_back(c.startMs, c.endMs);
            for (const Item& item : items)
                d.addSignal(item.name, item.bit);
            for (const auto& [time, line] : marks[i])
                d.mark(time, line);
            owner.push_back(i);
        }
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view kind = word(line);
        if (kind == "status") {
            r.status = std::string(line);
        } else if (kind == "message") {
            r.message = unescaped(line);
        } else if (kind == "points") {
            r.hasPoints = word(line) == "1";
            r.points = static_cast<int>(number(word(line)));
            r.maxPoints = static_cast<int>(number(line));
        } else if (kind == "item") {
            const bool bit = word(line) == "1";
            items.push_back({unescaped(line), bit});
        } else if (kind == "case") {
            // "case passed 2 0 1500 Motor starts" gives 2 points, the time from 0 to 1500 ms and
            // the name "Motor starts". The name comes last because it may contain blanks.
            TestsCase& c = r.cases.emplace_back();
            c.result = std::string(word(line));
            c.points = static_cast<int>(number(word(line)));
            c.startMs = static_cast<std::uint32_t>(number(word(line)));
            c.endMs = static_cast<std::uint32_t>(number(word(line)));
            c.name = unescaped(line);
            marks.emplace_back();
        } else if (kind == "mark" && !r.cases.empty()) {
            const auto time = static_cast<std::uint32_t>(number(word(line)));
            r.cases.back().lines.push_back(unescaped(line));
            marks.back().emplace_back(time, unescaped(line));
        } else if (kind == "line" && !r.cases.empty()) {
            r.cases.back().lines.push_back(unescaped(line));
        } else if (kind == "change") {
            if (!diagramsMade) makeDiagrams();
            const auto item = static_cast<std::size_t>(number(word(line)));
            const auto time = static_cast<std::uint32_t>(number(word(line)));
            const double value = std::strtod(std::string(word(line)).c_str(), nullptr);
            // This also drops a negative index, which the cast has turned into a huge one. A
            // change goes to every diagram that ends at or after it, even one that starts later:
            // for a case from 100 to 200 ms, a change at 50 is passed on and one at 250 is not.
            if (item < items.size())
                for (TimingDiagram& d : diagrams)
                    if (time <= d.endMs()) d.change(item, time, value, line);
        } else if (kind == "end") {
            r.complete = true;
        }
    }
    if (!diagramsMade) makeDiagrams();
    for (std::size_t k = 0; k < diagrams.size(); ++k) {
        r.cases[owner[k]].hasDiagram = true;
        r.cases[owner[k]].diagram = diagrams[k].layout();
    }
    return r;
}

void TestsRun::start(const std::string& program, const std::string& script,
                     std::function<void(TestsResult)> done) {
    // Joins the previous thread, since assigning to a std::thread that is still joinable ends the
    // program. stopped_ may be cleared only afterwards, or the old run would report.
    stop();
    stopped_ = false;
    int out[2];
    // O_CLOEXEC keeps both pipe ends out of the worker; the copy made on its standard output does
    // not inherit the flag. If starting fails, done is called on the caller's thread before start
    // returns.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        TestsResult r;
        r.status = "run error";
        r.message = "cannot start a process";
        done(r);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = {worker_, "__tests", "--", program, script};
    // The pointers lead into the strings of words, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    // argv[0] is taken as a path; PATH is not searched.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's write end is closed by now in either case: while it stayed open, the reading
    // thread would never see the end of the output.
    if (spawned != 0) {
        ::close(out[0]);
        TestsResult r;
        r.status = "run error";
        r.message = "cannot start a process";
        done(r);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        pid_ = pid;
    }
    const int fd = out[0];
    // The thread uses this object, which the destructor's stop makes possible by joining first.
    // done runs on this thread, so it must not call start or stop here: the thread would be
    // joining itself.
    thread_ = std::thread([this, fd, pid, done = std::move(done)] {
        std::string text;
        char buffer[65536];
        for (;;) {
            // The output is read to its end before waiting for the process, because a worker
            // facing a full pipe blocks and would never exit.
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        {
            std::lock_guard<std::mutex> guard(lock_);
            pid_ = -1;
        }
        if (stopped_) return;
        TestsResult r = parseTestsReport(text);
        // Without an "end" line the report was cut short, so its status is replaced, while the
        // cases read so far remain.
        if (!r.complete) {
            r.status = "run error";
            r.message = WIFSIGNALED(status)
                            ? "the run ended with signal " + std::to_string(WTERMSIG(status))
                            : "the run ended without a report";
        }
        done(std::move(r));
    });
}

void TestsRun::stop() {
    // Set before the kill, so the thread finds it when the pipe closes.
    stopped_ = true;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The test matters: kill with -1, the value for no process, would signal every process it
        // may reach. The lock is released before the join, as the thread needs it to finish.
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }
    if (thread_.joinable()) thread_.join();
}

} // namespace zok
