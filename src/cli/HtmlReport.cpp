/*
 * Builds the HTML report as strings and leaves writing them to the callers. A run's page goes from
 * its cases through caseDiagrams, which replays the recorded trace into one timing diagram per
 * case, to a section for each; the index page links to the run pages by the names reportPageName
 * makes. Both are wrapped by the same page function with the style inline, and text from outside
 * is escaped where it is joined to the markup.
 */
#include "cli/HtmlReport.h"

#include <filesystem>

#include "cli/Commands.h"
#include "views/TimingDiagram.h"
#include "views/XmlText.h"

namespace zok::cli {

namespace {

// The classes passed, failed, error and skipped are the words caseResult returns, so a word
// changed there loses its colour here.
const char* const style = "body{font-family:sans-serif;margin:1.5em;color:#222}"
                          "h1{font-size:1.4em}h2{font-size:1.1em;margin:0 0 .4em}"
                          ".case{border-left:6px solid #999;padding:.4em .8em;margin:1em 0}"
                          ".passed{border-color:#2a8a2a}.failed,.error{border-color:#c00000}"
                          ".skipped{border-color:#aaa;color:#666}"
                          ".result{font-weight:normal;margin-left:.6em}"
                          "pre{background:#f6f6f6;padding:.4em;white-space:pre-wrap}"
                          "table{border-collapse:collapse}td,th{border:1px solid #ccc;"
                          "padding:.2em .6em;text-align:left}svg{display:block;max-width:100%}";

std::string text(std::string_view s) {
    return xmlText(s, false);
}

std::string attr(std::string_view s) {
    return xmlText(s, true);
}

// The title is escaped here, but the body goes in as it is: callers must hand over finished
// markup.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
           text(title) + "</title>\n<style>" + style + "</style>\n</head>\n<body>\n" + body +
           "</body>\n</html>\n";
}

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The result of a case as its section names it.
const char* caseResult(const TestCase& c) {
    // The order decides when several hold: an error outranks a skip, and both outrank recorded
    // failures.
    if (c.errored) return "error";
    if (c.skipped) return "skipped";
    return c.failures.empty() ? "passed" : "failed";
}

// The diagrams of the cases that took time, from one pass over the trace's changes.
std::vector<std::string> caseDiagrams(const std::vector<TestCase>& cases, const TraceOutput& trace,
                                      std::vector<bool>& drawn) {
    // Cases without a diagram leave gaps, so owner maps each diagram back to its case: with case 1
    // of 0, 1, 2 skipped, owner is {0, 2} and the second drawing lands in svgs[2].
    drawn.assign(cases.size(), false);
    std::vector<std::string> svgs(cases.size());
    if (trace.names().empty()) return svgs;
    std::vector<TimingDiagram> diagrams;
    std::vector<std::size_t> owner;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TestCase& c = cases[i];
        // A case that took no time is still drawn when it has a failure to mark.
        if (c.skipped || (c.endMs <= c.startMs && c.failureTimes.empty())) continue;
        TimingDiagram& d = diagrams.emplace_back(c.startMs, c.endMs);
        for (std::size_t item = 0; item < trace.names().size(); ++item)
            d.addSignal(trace.names()[item], trace.isBit(item));
        for (std::size_t f = 0; f < c.failures.size(); ++f)
            d.mark(c.failureTimes[f], c.failures[f]);
        owner.push_back(i);
        drawn[i] = true;
    }
    // Only the end is tested, so a diagram also receives the changes from before its start. With
    // cases over 0..100 and 100..200 ms, a change at 50 or at 100 goes to both, one at 150 only to
    // the second. Layout has to wait until this pass is over.
    trace.readChanges([&](std::size_t item, std::uint32_t time, double value, std::string_view s) {
        for (TimingDiagram& d : diagrams)
            if (time <= d.endMs()) d.change(item, time, value, s);
    });
    for (std::size_t k = 0; k < diagrams.size(); ++k)
        svgs[owner[k]] = timingSvg(diagrams[k].layout());
    return svgs;
}

} // namespace

std::string runStatus(const ScenarioResult& r) {
    if (!r.loadError.empty()) return "load error";
    if (r.exitCode == RunFailed) return "run error";
    if (r.exitCode == BadUsage) return "script error";
    // LoadFailed is also the exit code for failed cases, so the stop message tells the two apart;
    // without one, the count of failures decides.
    if (r.exitCode == LoadFailed && !r.stopMessage.empty()) return "load error";
    return r.failed == 0 ? "passed" : "failed";
}

std::string htmlRunPage(const ReportHeading& h, const ScenarioResult& r) {
    std::string body = "<h1>" + text(h.program) + "</h1>\n<p class=\"summary\">Script " +
                       text(h.script) + ": <strong class=\"status\">" + text(h.status) +
                       "</strong>";
    // A program that did not load has no counts to show. The grader's page for a process without a
    // report passes 1 test and 1 failure, which reads as 0 passed, 1 failed.
    if (h.status != "load error") {
        body += ", " + std::to_string(r.tests - r.failed) + " passed, " + std::to_string(r.failed) +
                " failed";
        if (r.hasPoints)
            body += ", <span class=\"points\">" + std::to_string(r.points) + " of " +
                    std::to_string(r.maxPoints) + " points</span>";
    }
    body += "</p>\n";
    if (!h.message.empty()) body += "<pre class=\"message\">" + text(h.message) + "</pre>\n";
    // A run without cases still shows its trace, from its start to its end.
    std::vector<TestCase> cases = r.cases;
    // The added case lets caseDiagrams draw the whole run like any other case. It goes into a
    // copy, so the result itself keeps no cases.
    const bool traceAlone = cases.empty() && !r.trace.names().empty();
    if (traceAlone) {
        cases.emplace_back().name = "trace";
        cases.back().endMs = r.endMs;
    }
    std::vector<bool> drawn;
    const std::vector<std::string> svgs = caseDiagrams(cases, r.trace, drawn);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TestCase& c = cases[i];
        if (traceAlone) {
            body += "<section class=\"trace\">\n<h2>trace</h2>\n" + svgs[i] + "</section>\n";
            break;
        }
        const char* result = caseResult(c);
        body += "<section class=\"case " + std::string(result) + "\">\n<h2>" + text(c.name) +
                "<span class=\"result\">" + result + ", " + plural(c.points, "point", "points") +
                "</span></h2>\n";
        std::string lines;
        for (const std::string& f : c.failures)
            lines += f + "\n";
        // An errored case may have failures too; its error then follows them in the same block.
        if (c.errored) lines += c.error + "\n";
        if (!lines.empty()) body += "<pre class=\"lines\">" + text(lines) + "</pre>\n";
        if (drawn[i]) body += svgs[i];
        body += "</section>\n";
    }
    return page(h.program + " – " + h.script, body);
}

std::string htmlIndexPage(const std::string& script, const std::vector<IndexEntry>& entries,
                          int passed, int failed) {
    std::string body = "<h1>" + text(script) + "</h1>\n<p class=\"summary\">" +
                       std::to_string(passed) + " passed, " + std::to_string(failed) +
                       " failed</p>\n<table>\n<tr><th>program</th><th>status</th>"
                       "<th>result</th></tr>\n";
    // The link is relative: the grader passes the bare file name, as the index and the pages share
    // a folder. A status of two words, such as `load error`, becomes two classes on the row.
    for (const IndexEntry& e : entries)
        body += "<tr class=\"" + attr(e.status) + "\"><td><a href=\"" + attr(e.page) + "\">" +
                text(e.program) + "</a></td><td>" + text(e.status) + "</td><td>" + text(e.line) +
                "</td></tr>\n";
    return page(script, body + "</table>\n");
}

std::string reportPageName(std::size_t position, std::size_t count, const std::string& program) {
    std::string number = std::to_string(position);
    // Position 7 of 12 gives 007, and of 1500 gives 0007, so the names sort in the order given.
    // The min below keeps the subtraction from wrapping around when the number is already wider.
    const std::size_t digits = std::max<std::size_t>(3, std::to_string(count).size());
    number.insert(0, digits - std::min(digits, number.size()), '0');
    std::string base = std::filesystem::path(program).filename().string();
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".awl") == 0)
        base.resize(base.size() - 4);
    // This works byte by byte, so a two-byte UTF-8 letter becomes two underscores. Different
    // programs may end with the same base, as a/x.awl and b/x.awl do; the number in front keeps
    // their pages apart.
    for (char& c : base) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!keep) c = '_';
    }
    return number + "-" + base + ".html";
}

} // namespace zok::cli
