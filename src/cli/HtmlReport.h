#pragma once
#include <string>
#include <vector>

#include "cli/RunScenario.h"

namespace zok::cli {

// What a report page says of a run besides its cases.
struct ReportHeading {
    std::string program; // as given
    std::string script;  // as given ("stdin" for standard input)
    std::string status;  // passed, failed, load error, run error, script error
    std::string message; // the load, run or script error's text, if any
};

// The status of a finished run, as the gradebook names it.
std::string runStatus(const ScenarioResult& r);

// A self-contained HTML5 page of one run: the summary (status, points, passed and failed),
// then each case with its result, its points, its failure and error lines and, when items
// were traced, a timing diagram of the case's time with its failures marked. No scripts, no
// links out; one small stylesheet inline.
std::string htmlRunPage(const ReportHeading& heading, const ScenarioResult& r);

// One program's line of a class's index page.
struct IndexEntry {
    std::string program;
    std::string page; // the page's file name beside the index
    std::string status;
    std::string line; // what grade printed after "PROGRAM: "
};
std::string htmlIndexPage(const std::string& script, const std::vector<IndexEntry>& entries,
                          int passed, int failed);

// The page of the program at POSITION (from 1) of COUNT: NNN-BASENAME.html, NNN zero-padded
// to at least three digits, BASENAME the file name without .awl, any character but letters,
// digits, '-', '_' and '.' as '_'.
std::string reportPageName(std::size_t position, std::size_t count, const std::string& program);

} // namespace zok::cli
