/*
 * Runs a test script line by line against a simulated controller. Each line is cut into words,
 * looked up in a command table and handed to a runner method, which moves the manual clock, works
 * the panel, runs cycles or checks values. Helpers report trouble by throwing, and one place turns
 * each kind of exception into text, exit code and stop message; a failed expectation throws
 * nothing and the script goes on. Cycles go through a single step method, so that clock, report
 * and trace stay in line. Once a line stops the script, the rest is read only to name the skipped
 * cases.
 */
#include "cli/Script.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>

#include "cli/Commands.h"
#include "cli/FileClashes.h"
#include "cli/OutputFile.h"
#include "cli/ScriptItem.h"
#include "cli/ScriptLines.h"
#include "cli/ScriptSource.h"
#include "core/CPU.h"
#include "core/CPUException.h"
#include "core/Clock.h"
#include "core/Glossary.h"
#include "fieldbus/ASIInfo.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"
#include "views/CPUInfo.h"
#include "views/KOPDraw.h"

namespace zok::cli {

namespace {

// An exception from the engine while the program runs: the script stops (exit code 3).
struct RunError {
    Message message;                 // shown in the run's language
    std::optional<ErrorPlace> place; // the failing instruction, if one raised it
};

// A program that did not load: reported as `check` reports it (exit code 1).
struct LoadError {
    // The path as resolved against the script's folder, not the word on the `load` line.
    std::string program;
    std::string message;
};

// Collects a view's texts by line; a character cell of 1 x 1 makes x the column and y the line.
class TextLines final : public KOPDraw {
public:
    int charWidth() override { return 1; }
    int lineHeight() override { return 1; }
    void line(int, int, int, int) override {}
    // A multimap, so two texts at the same column are both kept, in the order they were drawn.
    void text(int x, int y, const char* s) override { lines_[y].emplace(x, s); }

    // Per line its texts in x order, joined; trailing blanks go, empty lines are left out.
    std::vector<std::string> joined() const {
        // Texts are put side by side without padding: the column decides their order, not the gap
        // between them. Both maps are sorted, so lines come out from top to bottom.
        std::vector<std::string> out;
        for (const auto& [y, texts] : lines_) {
            std::string line;
            for (const auto& [x, s] : texts)
                line += s;
            // For a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0: the
            // whole line is erased and then left out.
            line.erase(line.find_last_not_of(' ') + 1);
            if (!line.empty()) out.push_back(std::move(line));
        }
        return out;
    }

private:
    std::map<int, std::multimap<int, std::string>> lines_;
};

// A plain decimal number in min..max.
long long number(const std::string& text, long long min, long long max, const std::string& what) {
    // Takes digits with an optional leading minus; a plus sign, blanks or a prefix such as 16# are
    // refused. "-12" runs v through 1 and 12 and turns it into -12 at the end. Both a malformed
    // number and one out of range throw ScriptError, with WHAT naming the value in the message.
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    // Catches both "" and a lone "-", which would otherwise pass the loop below and count as 0.
    if (i == text.size()) throw ScriptError{what + " must be a number, not '" + text + "'"};
    long long v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw ScriptError{what + " must be a number, not '" + text + "'"};
        // Stops before v * 10 + 9 could overflow. The value is pinned to the largest long long,
        // which lies beyond the limits used in this file, so the range check below refuses it. The
        // digits left are not looked at: a very long number is out of range even if a letter
        // follows.
        if (v > (std::numeric_limits<long long>::max() - 9) / 10) {
            v = std::numeric_limits<long long>::max();
            break;
        }
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < min || v > max)
        throw ScriptError{what + " must lie in " + std::to_string(min) + ".." +
                          std::to_string(max) + ", not '" + text + "'"};
    return v;
}

// Accepts 0 and 1 only; words such as "on" are refused as not being numbers.
int onOff(const std::string& text) {
    return static_cast<int>(number(text, 0, 1, "the state"));
}

// Adds a line break only where none is there, since some system messages bring their own.
std::string withBreak(std::string text) {
    if (text.empty() || text.back() != '\n') text += '\n';
    return text;
}

// A failed expectation does not stop the script; it only marks the result.
constexpr int expectationFailed = 1;

struct Command {
    const char* name;
    // A pointer to a member function, so that one table can serve all commands; dispatch calls it
    // on the runner with the whole line's words, the command's name included.
    void (ScriptRunner::*run)(const std::vector<std::string>&);
    const char* usage;
};

} // namespace

// "tests/lamp.txt" gives "tests"; a bare "lamp.txt" gives "", the same as standard input, and load
// then leaves relative paths alone.
std::string scriptFolder(const std::string& scriptPath) {
    if (scriptPath == "-") return {};
    return std::filesystem::path(scriptPath).parent_path().string();
}

ScriptRunner::ScriptRunner(Simulation& sim, PanelInputs& panel, std::string baseDir, std::FILE* out,
                           std::FILE* err)
    : sim_(sim), panel_(panel), baseDir_(std::move(baseDir)), out_(out), err_(err) {}

namespace {

// The words of a script line up to a comment; `span` gets the text from the first word to
// the last.
std::vector<std::string> splitWords(const std::string& text, std::string* span = nullptr) {
    // "expect AB0 16#FF # lamp" gives the three words expect, AB0 and 16#FF, and the span "expect
    // AB0 16#FF". The span keeps the blanks between words as typed, which the word list loses. An
    // empty or comment-only line gives no words and an empty span.
    std::vector<std::string> words;
    std::size_t first = std::string::npos;
    std::size_t last = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // Only a word that begins with # starts a comment: 16#FF is a value.
        if (c == '#') break;
        // The word runs to the next blank whatever it holds, so a # inside it is never tested as a
        // comment's start. Without a further blank, npos is cut down to the text's length.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", i), text.size());
        words.push_back(text.substr(i, end - i));
        if (first == std::string::npos) first = i;
        last = end;
        i = end;
    }
    if (span) *span = first == std::string::npos ? std::string() : text.substr(first, last - first);
    return words;
}

// The name on a `test` line: the rest of the line after the command word.
std::string caseName(const std::string& span) {
    // Starts behind the four letters of "test", with which the span must begin. "test  Lamp  on"
    // gives "Lamp  on": the blanks in front go, those inside the name stay.
    const std::size_t start = span.find_first_not_of(" \t\r\n", 4);
    return start == std::string::npos ? std::string() : span.substr(start);
}

} // namespace

// Lists the cases a script would report without running it. A case counts 1 point until a readable
// `points` line follows it. Checks before the first `test` line make up a case of their own, named
// FIRSTCASE; a script with neither gives an empty list.
std::vector<ScriptCase> scriptCases(std::istream& in, const std::string& firstCase) {
    std::vector<ScriptCase> cases;
    ScriptLines lines(in);
    std::string line;
    bool firstChecks = false;
    bool testLines = false;
    while (lines.next(line)) {
        std::string span;
        const std::vector<std::string> words = splitWords(line, &span);
        if (words.empty()) continue;
        if (words[0] == "test" && words.size() > 1) {
            testLines = true;
            cases.push_back({caseName(span), 1, false});
        } else if (!testLines && (words[0] == "expect" || words[0] == "wait")) {
            firstChecks = true;
        } else if (testLines && words[0] == "points" && words.size() == 2) {
            try {
                // testLines is set only together with a push_back, so there is a last case here.
                // For "points 2000" number throws, and the case stays at what it had.
                cases.back().points = static_cast<int>(number(words[1], 0, 1000, "P"));
            } catch (const ScriptError&) {
            }
        }
    }
    // Put in front afterwards, because only a check, not the mere start of the script, makes this
    // case exist. The flag true marks it as the one without a `test` line.
    if (firstChecks) cases.insert(cases.begin(), {firstCase, 1, true});
    return cases;
}

// Returns the exit code that the lines left behind: the runner's starting value if nothing went
// wrong, 1 after failed expectations, or the code of whatever stopped the script.
int ScriptRunner::run(std::istream& in, bool lookAhead) {
    // Up to the first line that cannot be read; that one is reported where the run reaches it.
    ScriptSource reader(in, lookAhead);
    std::string line;
    if (reader.lookedAhead()) {
        // Power flow is recorded only while a `ladder` line is still due.
        laddersDue_ = reader.ladderLines();
        // Must be switched on before the first line runs, or the cycles ahead of the `ladder` line
        // would go unrecorded.
        if (laddersDue_ > 0) sim_.cpu().powerFlow.watch();
    } else {
        // Standard input may be a person typing: run each line as it comes, and record all along,
        // since no one can know whether a `ladder` line will follow.
        sim_.cpu().powerFlow.watch();
    }
    const bool interactive = !reader.lookedAhead();
    int lineNumber = 0;
    bool stopped = false;
    // stopped is tested first, so that after a stop no further line is taken from the reader here;
    // it might be a `test` line that the loop below has to report as skipped.
    while (!stopped && reader.next(line)) {
        stopped = !runLine(++lineNumber, line);
        // Whoever feeds standard input line by line waits for each line's answer.
        if (interactive) flushOutput(out_);
    }
    // The cases the stop leaves out are still named in the report, as skipped.
    while (reader.next(line)) {
        std::string span;
        const Words words = splitWords(line, &span);
        // A `test` without a name is passed over, as the command itself would have refused it with
        // its usage.
        if (!words.empty() && words[0] == "test" && words.size() > 1) report_.skip(caseName(span));
        // A skipped case still counts what it is worth; a line that would have been refused
        // leaves it at 1.
        if (words.size() == 2 && words[0] == "points") {
            try {
                report_.setSkippedPoints(static_cast<int>(number(words[1], 0, 1000, "P")));
            } catch (const ScriptError&) {
            }
        }
    }
    flushOutput(out_);
    // A script that stopped earlier keeps its own message and exit code; the unreadable line was
    // then never reached by the run.
    if (!stopped && !reader.error().empty()) {
        stopMessage_ = "line " + std::to_string(reader.number()) + ": " + reader.error();
        std::fputs((stopMessage_ + "\n").c_str(), err_);
        report_.error(stopMessage_);
        exitCode_ = BadUsage;
    }
    return exitCode_;
}

// Returns false when the script has to stop. Each kind of exception has its own way out:
// ScriptError goes to err_ with BadUsage, RunError to out_ with RunFailed, and LoadError through
// reportLoadError with the code that returns. All three also set the stop message and enter an
// error in the report.
bool ScriptRunner::runLine(int number, const std::string& text) {
    line_ = number;
    const Words words = splitWords(text, &lineText_);
    if (words.empty()) return true;

    const std::string where = "line " + std::to_string(number) + ": ";
    try {
        dispatch(words);
        return true;
    } catch (const ScriptError& e) {
        const std::string message = e.text(language_);
        // out_ is buffered; flushed first, the output of earlier lines appears before this message
        // when both streams end in the same place.
        flushOutput(out_);
        std::fputs(withBreak(where + message).c_str(), err_);
        std::fflush(err_);
        exitCode_ = BadUsage;
        stopMessage_ = where + message;
        report_.error(where + message);
    } catch (const RunError& e) {
        const std::string message = e.message.text(language_);
        const std::string error = std::string(glossary("Fehler", language_)) + ": ";
        lineOut(withBreak(where + error + message));
        report_.error(where + error + message);
        if (e.place) {
            const std::string at = "  at " + program_ + ":" + std::to_string(e.place->line) + ": " +
                                   glossary("Netzwerk", language_) + " " +
                                   std::to_string(e.place->network) + ": " + e.place->instruction;
            lineOut(at + "\n");
            report_.appendToError(at);
        }
        // Assigned, not raised to a maximum: the code that stops the script replaces a 1 from an
        // earlier failed expectation.
        exitCode_ = RunFailed;
        stopMessage_ = message;
    } catch (const LoadError& e) {
        exitCode_ = reportLoadError(out_, e.program, e.message, language_);
        stopMessage_ = e.message;
        report_.error(e.program + ": " + e.message);
    }
    return false;
}

// Needs at least one word, which runLine makes sure of. Names are compared whole and in lower case
// as listed, so "Pass" is unknown. Methods throw BadShape when the words do not fit, and only here
// is the usage text of the matching entry known.
void ScriptRunner::dispatch(const Words& words) {
    static const Command commands[] = {
        {"pass", &ScriptRunner::pass, "pass [N] [step MS]"},
        {"advance", &ScriptRunner::advance, "advance MS"},
        {"clock", &ScriptRunner::clock, "clock manual|real"},
        {"slowdown", &ScriptRunner::setSlowdown, "slowdown N"},
        {"seed", &ScriptRunner::seed, "seed N"},
        {"reset", &ScriptRunner::reset, "reset"},
        {"load", &ScriptRunner::load, "load FILE"},
        {"switch", &ScriptRunner::setSwitch, "switch N 0|1"},
        {"button", &ScriptRunner::setButton, "button K 0|1"},
        {"einls", &ScriptRunner::setEinLS, "einls 0|1"},
        {"joystick", &ScriptRunner::joystick, "joystick DX DY"},
        {"area", &ScriptRunner::area, "area M"},
        {"workpiece", &ScriptRunner::workpiece, "workpiece B 0|1"},
        {"move", &ScriptRunner::move, "move up|down"},
        {"poke", &ScriptRunner::poke, "poke ITEM VALUE"},
        {"print", &ScriptRunner::print, "print ITEM..."},
        {"expect", &ScriptRunner::expect, "expect ITEM VALUE"},
        {"view", &ScriptRunner::view, "view cpu|asi"},
        {"test", &ScriptRunner::test, "test NAME..."},
        {"points", &ScriptRunner::points, "points P"},
        {"wait", &ScriptRunner::wait, "wait ITEM OP VALUE within MS [step S]"},
        {"trace", &ScriptRunner::addTrace, "trace ITEM..."},
        {"force", &ScriptRunner::force, "force ITEM VALUE"},
        {"unforce", &ScriptRunner::unforce, "unforce ITEM|all"},
        {"ladder", &ScriptRunner::ladder, "ladder FILE"},
        {"fault", &ScriptRunner::fault, "fault SIGNAL VALUE|missing|blocked|slow"},
        {"clear", &ScriptRunner::clearFault, "clear SIGNAL|all"},
    };
    for (const Command& c : commands) {
        if (words[0] != c.name) continue;
        try {
            (this->*c.run)(words);
        } catch (const BadShape&) {
            throw ScriptError{std::string("usage: ") + c.usage};
        }
        return;
    }
    throw ScriptError{"unknown command '" + words[0] + "'"};
}

namespace {

// Calls into the simulation that may fail while the program runs go through here, so that runLine
// can tell an engine error from a mistake in the script. The failing instruction's place travels
// along if the exception has one.
template <class F> void engine(F f) {
    try {
        f();
    } catch (const CPUException& e) {
        throw RunError{e.raised(), e.place()};
    }
}

} // namespace

void ScriptRunner::checkClockAdvance(long long ms, long long times) {
    // No time to add means nothing to check, so "pass 5" also works while the clock runs in real
    // time, which manualClock == -1 stands for.
    if (ms == 0 || times == 0) return;
    if (sim_.clock().manualClock == -1)
        throw ScriptError{"the clock runs in real time; use 'clock manual' first"};
    // Callers pass at most 2147483647 for each factor, so the product stays below 2^62 and cannot
    // overflow. The whole distance is checked at once: with the clock at 2147483000, "pass 1000
    // step 1" is refused before its first cycle.
    if (sim_.clock().manualClock + ms * times > std::numeric_limits<std::int32_t>::max())
        throw ScriptError{"the manual clock cannot pass 2147483647"};
}

// "pass" runs one cycle without moving the clock, "pass step 5" one cycle after 5 ms, and "pass 3
// step 10" three cycles over 30 ms. The index moves past each part it has read, and words left
// over are a BadShape.
void ScriptRunner::pass(const Words& w) {
    long long times = 1;
    long long ms = 0;
    std::size_t at = 1;
    if (at < w.size() && w[at] != "step")
        times = number(w[at++], 0, std::numeric_limits<std::int32_t>::max(), "N");
    if (at < w.size()) {
        // After the count exactly two words may follow, "step" and its value; this also keeps w[at
        // + 1] within the line.
        if (w[at] != "step" || at + 2 != w.size()) throw BadShape{};
        ms = number(w[at + 1], 0, std::numeric_limits<std::int32_t>::max(), "MS");
        at += 2;
    }
    if (at != w.size()) throw BadShape{};
    checkClockAdvance(ms, times);
    for (long long i = 0; i < times; ++i)
        step(ms);
}

void ScriptRunner::step(long long ms) {
    // The clock moves before the cycle, so the program already sees the new time. Report and trace
    // follow the cycle and hold its results; if the cycle throws, neither gets an entry for it.
    if (ms != 0) sim_.clock().manualClock += static_cast<std::int32_t>(ms);
    engine([&] { sim_.singleStep(); });
    report_.reached(sim_.clock().currentTicks());
    if (trace_.active()) trace_.record(sim_.clock().currentTicks());
}

// Moves the clock without running a cycle, so the program notices the time only at the next one
// and the trace gets no row. "advance 0" in real time adds 0, which leaves the -1 mark intact.
void ScriptRunner::advance(const Words& w) {
    shape(w, 2);
    const long long ms = number(w[1], 0, std::numeric_limits<std::int32_t>::max(), "MS");
    checkClockAdvance(ms);
    sim_.clock().manualClock += static_cast<std::int32_t>(ms);
}

// "clock manual" sets the time back to 0 even when the clock was manual before.
void ScriptRunner::clock(const Words& w) {
    shape(w, 2);
    if (w[1] == "manual")
        sim_.clock().manualClock = 0;
    else if (w[1] == "real")
        sim_.clock().manualClock = -1;
    else
        throw BadShape{};
}

void ScriptRunner::setSlowdown(const Words& w) {
    shape(w, 2);
    sim_.clock().slowdown = static_cast<std::uint32_t>(number(w[1], 1, 1000, "the divisor"));
}

// The range is that of 32 bits without a sign, so 4294967295 is the largest seed and -1 is
// refused.
void ScriptRunner::seed(const Words& w) {
    shape(w, 2);
    sim_.random().seed(static_cast<unsigned>(
        number(w[1], 0, std::numeric_limits<std::uint32_t>::max(), "the seed")));
}

void ScriptRunner::reset(const Words& w) {
    shape(w, 1);
    engine([&] { sim_.reset(); });
}

// With the script in "tests", "load a.awl" opens "tests/a.awl"; an absolute path is left alone.
// The engine's exception is caught here and not by engine(), because a program that does not load
// ends the run with another exit code than one that fails while running.
void ScriptRunner::load(const Words& w) {
    shape(w, 2);
    std::filesystem::path path(w[1]);
    if (path.is_relative() && !baseDir_.empty()) path = std::filesystem::path(baseDir_) / path;
    if (files_ != nullptr)
        if (const std::string refusal = files_->loads(path.string()); !refusal.empty())
            throw ScriptError{refusal};
    try {
        sim_.load(path.string());
    } catch (const CPUException& e) {
        throw LoadError{path.string(), e.message(language_)};
    }
    // Set only after the load has succeeded, since runLine names this program when it reports
    // where an instruction failed.
    program_ = path.string();
}

void ScriptRunner::setSwitch(const Words& w) {
    shape(w, 3);
    const int n = static_cast<int>(number(w[1], 0, 7, "the switch"));
    // The panel offers only a toggle, so it is used only when the state differs: a second "switch
    // 3 1" leaves switch 3 on. The new state is read before the toggle, so a bad word changes
    // nothing. Buttons and the calls below work the same way.
    if ((sim_.target().localInputs[static_cast<std::size_t>(n)] != 0) != (onOff(w[2]) != 0))
        panel_.toggleSwitch(n);
}

void ScriptRunner::setButton(const Words& w) {
    shape(w, 3);
    const int k = static_cast<int>(number(w[1], 0, 3, "the button"));
    if ((sim_.target().buttons[static_cast<std::size_t>(k)] != 0) != (onOff(w[2]) != 0))
        panel_.toggleButton(k);
}

void ScriptRunner::setEinLS(const Words& w) {
    shape(w, 2);
    if ((sim_.target().einLS != 0) != (onOff(w[1]) != 0)) panel_.toggleEinLS();
}

void ScriptRunner::joystick(const Words& w) {
    shape(w, 3);
    // Keeps both distances well within an int, to which they are cast.
    const long long limit = 1000000;
    panel_.setJoystick(static_cast<int>(number(w[1], -limit, limit, "DX")),
                       static_cast<int>(number(w[2], -limit, limit, "DY")));
}

void ScriptRunner::area(const Words& w) {
    shape(w, 2);
    panel_.selectArea(static_cast<int>(number(w[1], 0, 3, "the area")));
}

void ScriptRunner::workpiece(const Words& w) {
    shape(w, 3);
    const int bit = static_cast<int>(number(w[1], 0, 4, "the workpiece bit"));
    // Shifts the wanted bit down to the lowest place: a workpiece of 5 (binary 101) has bit 2 set,
    // since 5 >> 2 is 1, so "workpiece 2 1" does nothing and "workpiece 2 0" toggles it.
    if (((sim_.target().workpiece >> bit) & 1) != onOff(w[2])) panel_.toggleWorkpiece(bit);
}

void ScriptRunner::move(const Words& w) {
    shape(w, 2);
    if (w[1] == "up")
        panel_.moveUp();
    else if (w[1] == "down")
        panel_.moveDown();
    else
        throw BadShape{};
}

void ScriptRunner::poke(const Words& w) {
    shape(w, 3);
    parseScriptItem(sim_, w[1])->poke(w[2]);
}

// Joins the items as typed with their values on one line, such as "AB0=5 AB1=0".
void ScriptRunner::print(const Words& w) {
    if (w.size() < 2) throw BadShape{};
    // Every item is read before anything is printed, so a bad item prints nothing.
    std::string text;
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (i > 1) text += ' ';
        text += w[i] + "=" + parseScriptItem(sim_, w[i])->valueText();
    }
    lineOut(text + "\n");
}

// A mismatch is printed and marked through failed, and the script goes on with the next line.
void ScriptRunner::expect(const Words& w) {
    shape(w, 3);
    std::string got;
    const bool held = parseScriptItem(sim_, w[1])->matches(w[2], got);
    // Counted after the comparison, so an item or value refused with an exception does not count
    // as a check.
    report_.check();
    if (!held)
        failed("line " + std::to_string(line_) + ": expected " + w[1] + "=" + w[2] + ", got " +
               got);
}

void ScriptRunner::test(const Words& w) {
    if (w.size() < 2) throw BadShape{};
    // Takes the name from the line's text and not from the words, so that blanks inside it
    // survive.
    report_.begin(caseName(lineText_), sim_.clock().currentTicks());
}

void ScriptRunner::points(const Words& w) {
    shape(w, 2);
    const int p = static_cast<int>(number(w[1], 0, 1000, "P"));
    if (!report_.hasTestLines())
        throw ScriptError{"points belongs to a case: put it after a test line"};
    // A second `points` line in the same case is an error and stops the script, so a case's worth
    // cannot change halfway.
    if (!report_.setPoints(p)) throw ScriptError{"this case has its points already"};
}

// Runs cycles until the comparison holds or MS have passed. The six words are the command, ITEM,
// OP, VALUE, "within" and MS; with "step" and S they are eight. Without a step the clock moves 1
// ms per cycle. The words and the item are checked before the clock moves.
void ScriptRunner::wait(const Words& w) {
    if (w.size() != 6 && w.size() != 8) throw BadShape{};
    const auto op = parseCompareOp(w[2]);
    if (!op) throw ScriptError{"unknown operator '" + w[2] + "' (use = <> < > <= >=)"};
    if (w[4] != "within" || (w.size() == 8 && w[6] != "step")) throw BadShape{};
    const long long ms = number(w[5], 0, std::numeric_limits<std::int32_t>::max(), "MS");
    const long long s =
        w.size() == 8 ? number(w[7], 1, std::numeric_limits<std::int32_t>::max(), "S") : 1;
    auto item = parseScriptItem(sim_, w[1]);
    // Refused at once, even if the condition already holds: checkClockAdvance would object only
    // when a step is due, and -1 is no start to measure from.
    if (sim_.clock().manualClock == -1)
        throw ScriptError{"the clock runs in real time; use 'clock manual' first"};
    std::string got;
    // Compared once before any cycle, so a condition that already holds takes no time, and "within
    // 0" checks just the present state.
    bool held = item->compare(*op, w[3], got);
    report_.check();
    // The clock moves only here, so the time waited is the clock's distance from the start.
    // The last step is cut to the time left: a verdict must not count what happened after MS.
    const long long start = sim_.clock().manualClock;
    while (!held && sim_.clock().manualClock - start < ms) {
        // With MS 25 and S 10 the steps are 10, 10 and 5, and the last comparison is made at
        // exactly 25 ms.
        const long long next = std::min(s, ms - (sim_.clock().manualClock - start));
        checkClockAdvance(next);
        step(next);
        held = item->compare(*op, w[3], got);
    }
    if (!held)
        failed("line " + std::to_string(line_) + ": waited " +
               std::to_string(sim_.clock().manualClock - start) + " ms for " + w[1] + " " + w[2] +
               " " + w[3] + ", got " + got);
}

void ScriptRunner::addTrace(const Words& w) {
    if (w.size() < 2) throw BadShape{};
    std::vector<std::unique_ptr<ScriptItem>> items;
    // All items are parsed before one is added, so a bad item on the line leaves the trace as it
    // was.
    for (std::size_t i = 1; i < w.size(); ++i)
        items.push_back(parseScriptItem(sim_, w[i]));
    for (auto& item : items)
        trace_.add(std::move(item));
    // Records the present values at once; without this the trace would begin only after the next
    // cycle.
    trace_.record(sim_.clock().currentTicks());
}

void ScriptRunner::failed(const std::string& line) {
    lineOut(line + "\n");
    report_.fail(line, sim_.clock().currentTicks());
    // Takes the larger code, so a failed expectation cannot lower one that is already set.
    exitCode_ = std::max(exitCode_, expectationFailed);
}

// Draws the chosen view onto a surface of text cells and prints it as lines. Nothing is written
// until the drawing is complete, so one that fails leaves no half view in the output.
void ScriptRunner::view(const Words& w) {
    shape(w, 2);
    std::unique_ptr<InfoDraw> content;
    if (w[1] == "cpu")
        content = std::make_unique<CPUInfo>(sim_.cpu(), language_);
    else if (w[1] == "asi")
        content = std::make_unique<ASIInfo>(sim_.master(), language_);
    else
        throw BadShape{};
    TextLines surface;
    try {
        content->draw(surface);
    } catch (const CPUException& e) {
        // Passed on as a ScriptError and not a RunError: the failure came from showing a view, not
        // from a cycle of the program, and so it ends with BadUsage on err_.
        throw ScriptError{"", e.raised()};
    }
    std::string text;
    for (const std::string& line : surface.joined())
        text += line + "\n";
    lineOut(text);
}

// Leaves the text in the stream's buffer. run flushes after each line of an interactive script and
// at the end, and runLine does so before it writes a ScriptError to err_.
void ScriptRunner::lineOut(const std::string& text) {
    std::fputs(text.c_str(), out_);
}

} // namespace zok::cli
