/*
 * Holds the help texts of the command line and finds the function behind a command word. One
 * static table ties each word to its function, its page and its lines in the usage. findCommand,
 * usageText and commands all read that table, so an entry there is enough for a command to be
 * found and, where its texts are set, listed. helpCommand is itself an entry and goes back through
 * findCommand to reach another command's page. The texts are constants that carry their own line
 * ends, and a null text means that the entry shows nothing in that place.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace zok::cli {

namespace {

// helpCommand prints this with fputs, which adds no line end, so the last line has to bring its
// own. The exit codes 0 and 1 are Success and LoadFailed of ExitCode; nothing ties the text to the
// enum, so a change to one has to be carried over to the other by hand.
const char* const checkHelp =
    "SYNOPSIS\n"
    "    zoksim-cli check PROGRAM.awl [--warnings]\n"
    "\n"
    "DESCRIPTION\n"
    "    Loads the program as the \"Laden\" command does. Prints\n"
    "    PROGRAM.awl: OK (B Bausteine, N Netzwerke, I Anweisungen) and exits 0, or\n"
    "    PROGRAM.awl: and the error text, and exits 1.\n"
    "\n"
    "OPTIONS\n"
    "    --warnings   after the OK line, one line per warning, in line order:\n"
    "                 PROGRAM.awl:LINE: Warnung: TEXT\n"
    "                 (a bit assigned in several places, an M, V or S operand read but\n"
    "                 never written, a label no JMP names, a subroutine no CALL names,\n"
    "                 a network that writes nothing, a timer or counter started twice).\n"
    "                 The exit code stays the same.\n";

const char* const xrefHelp =
    "SYNOPSIS\n"
    "    zoksim-cli xref PROGRAM.awl\n"
    "\n"
    "DESCRIPTION\n"
    "    Prints one line per operand as the program writes it, ordered by area\n"
    "    (E A M V S SM T Z AC AEW AAW), then address and width:\n"
    "        OPERAND: LINE(KIND) LINE(KIND) ...\n"
    "    KIND is r (read), w (written) or rw (both). A program that does not load:\n"
    "    its error, as check prints it, and exit code 1.\n";

// Standard output carries the protocol's messages, so any other text printed there would land in
// the middle of the JSON-RPC stream; that is why logs belong on standard error. Exit code 1 has a
// meaning of its own here, an end without shutdown and exit, and not that of LoadFailed.
const char* const lspHelp =
    "SYNOPSIS\n"
    "    zoksim-cli lsp\n"
    "\n"
    "DESCRIPTION\n"
    "    A language server for .awl files: the Language Server Protocol 3.17, JSON-RPC\n"
    "    on standard input and output (logs on standard error). Diagnostics (the load\n"
    "    error and the warnings), completion, hover, definition, references, document\n"
    "    symbols and formatting. Ends with 0 after shutdown and exit, else with 1.\n";

// The `-` in `--svg -` is read as the option's value, because parseCommandLine takes the word
// after an option whatever it looks like. With --svg the picture takes the place of the text grids
// and is not printed in addition to them.
const char* const ladderHelp =
    "SYNOPSIS\n"
    "    zoksim-cli ladder PROGRAM.awl [--svg FILE]\n"
    "\n"
    "DESCRIPTION\n"
    "    Lays out every network as the ladder view does and prints the grids as text, or\n"
    "    writes the whole view as an SVG picture with --svg FILE (- for standard output).\n"
    "    A program that does not load or cannot be laid out: exit code 1.\n";

// Some of the page's rules worked through: `pass 3 step 10` makes three scans and moves the clock
// 30 ms. `wait A0.0 = 1 within 10 step 4` takes steps of 4, 4 and 2 ms at most, the last one cut
// to the time left. A byte holding 200 meets `> 100`, compared unsigned, and also `< -5`, because
// the minus makes it count as -56. The commands, ranges and defaults are written out by hand here,
// so a change to the script language has to be repeated in this text.
const char* const runHelp =
    "SYNOPSIS\n"
    "    zoksim-cli run PROGRAM.awl [SCRIPT|-] [--junit FILE] [--vcd FILE] [--csv FILE]\n"
    "                   [--faults FILE [--exercise N]] [--html FILE]\n"
    "\n"
    "DESCRIPTION\n"
    "    Builds the plant, the AS-Interface bus and the CPU, sets the manual clock to 0\n"
    "    and the random seed to 1, loads the program and executes SCRIPT line by line\n"
    "    (standard input for -). Without a script: pass 1000 step 1, then print AB0 AB1\n"
    "    plant.lamp0..3. Options may stand anywhere after the word run.\n"
    "\n"
    "OPTIONS\n"
    "    --junit FILE   a JUnit XML report: one testsuite, one testcase per test case\n"
    "    --vcd FILE     the traced items as a value change dump (IEEE 1364), in ms\n"
    "    --csv FILE     the traced items as a table: time_ms, then one column per item\n"
    "    --html FILE    a report page: the cases, their lines and points, and a timing\n"
    "                   diagram of the traced items per case\n"
    "    Each file is written whole or not at all, also when the run stops on an error;\n"
    "    - writes it to standard output. None may be the program, the script or another\n"
    "    output (nor may a load or ladder line's file): refused, exit code 2.\n"
    "    --faults FILE  set the faults of a fault file (*.stoer) before the first pass\n"
    "    --exercise N   the exercise of a fault file with a random line, 1..999999 (1)\n"
    "\n"
    "SCRIPT COMMANDS (one per line; a word starting with # begins a comment)\n"
    "    pass [N] [step MS]      N times: clock += MS, one scan, one plant update\n"
    "    advance MS              manual clock += MS\n"
    "    clock manual|real       manual clock := 0, or back to real time\n"
    "    slowdown N              the clock divisor, 1..1000\n"
    "    seed N                  reseed the bus's random source\n"
    "    reset                   the CPU's reset\n"
    "    load FILE               another program (relative to the script's folder)\n"
    "    switch N 0|1            switch Swt0..Swt7\n"
    "    button K 0|1            push button Taste0..Taste3\n"
    "    einls 0|1               the EinLS switch\n"
    "    joystick DX DY          the knob's offset in pixels\n"
    "    area M                  the Sonar radio button, 0..3\n"
    "    workpiece B 0|1         workpiece bit 0..4\n"
    "    move up|down            one click on the axis' arrow buttons\n"
    "    poke ITEM VALUE         write an operand in its width\n"
    "    print ITEM...           ITEM=VALUE for each item, on one line\n"
    "    expect ITEM VALUE       compare; a mismatch prints\n"
    "                            line L: expected ITEM=VALUE, got X  (exit code 1)\n"
    "    wait ITEM OP VALUE within MS [step S]\n"
    "                            pass 1 step S (default 1) until ITEM OP VALUE holds or the\n"
    "                            clock has moved MS ms (the last step cut to the time\n"
    "                            left); OP is = <> < > <= >=\n"
    "    test NAME...            begin a test case; its checks run to the next test line\n"
    "    points P                what the current case is worth, 0..1000 (default 1);\n"
    "                            the run then prints X of Y points before the summary\n"
    "    trace ITEM...           record the items now and after every pass\n"
    "    force ITEM VALUE        hold an operand at a value in every scan (written at once)\n"
    "    unforce ITEM|all        let go; the operand keeps its value until changed\n"
    "    ladder FILE             the ladder view with the last pass's power flow, as SVG\n"
    "    view cpu|asi            print the texts of the CPU or AS-Interface view\n"
    "    fault SIGNAL VALUE      a fault until cleared: plant.inK|outK 0|1, asi.A.inK|outK\n"
    "                            0|1, asi.A.valueC V, asi.A missing, asi.power,\n"
    "                            plant.drive blocked|slow, plant.cylinder blocked\n"
    "    clear SIGNAL|all        clear one signal's fault, or all\n"
    "\n"
    "ITEMS\n"
    "    An operand in program syntax: E0.0 A1.1 MB3 VW100 VD4 SMB6 T37 Z5 AC1 AEW0,\n"
    "    read in its own width, or with a suffix:\n"
    "        :I bit   :B byte   :W word   :D double word   :R real\n"
    "    Timers and counters print as done:value (T37=1:250) and take no suffix.\n"
    "    Read-only: plant.position plant.stroke plant.workpiece plant.display plant.speed\n"
    "    plant.einls plant.in0..8 plant.out0..9 plant.lamp0..3 plant.button0..3\n"
    "    asi.ready asi.running asi.bank asi.inword0..7 asi.outword0..7\n"
    "    asi.A.inputs asi.A.outputs asi.A.inK asi.A.outK asi.A.value0 asi.A.value1\n"
    "    (A the bus address)\n"
    "\n"
    "VALUES\n"
    "    Integers in program syntax (-1, 100, 16#FF, 2#101) of expect, wait, poke and\n"
    "    force must fit the item's width as an unsigned or a signed number: a bit 0..1,\n"
    "    a byte -128..255, a word -32768..65535, a double word -2147483648..4294967295.\n"
    "    Ordering operators compare unsigned unless the value has a minus (then signed\n"
    "    in the width); plant and bus items signed; :R items as reals within 1e-6\n"
    "    relative; timers and counters by their value (D:V with = compares the done bit\n"
    "    too).\n"
    "\n"
    "EXIT STATUS\n"
    "    0 success; 1 the program did not load, or an expectation or wait failed;\n"
    "    2 bad command line, bad script line or an output file not written;\n"
    "    3 an error while the program ran.\n";

// With three programs of which one fails, the last line reads `2 passed, 1 failed` and the exit
// code is 1, the same code whether that program failed a test, did not load or stopped on a run
// error. The doubled backslashes in the text print as single ones: a lone one before n would break
// the line in the middle of the sentence, and one before xHH would not compile, as H is no hex
// digit.
const char* const gradeHelp =
    "SYNOPSIS\n"
    "    zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [--csv FILE] [--html DIR]\n"
    "                     [-j N]\n"
    "\n"
    "DESCRIPTION\n"
    "    Runs SCRIPT (standard input for -) against every PROGRAM as run does, each in a\n"
    "    process of its own, N at a time (default: the number of cores), and prints one\n"
    "    line per program, in the order given:\n"
    "        PROGRAM: passed (T tests)\n"
    "        PROGRAM: failed (F of T tests)\n"
    "        PROGRAM: load error: TEXT\n"
    "        PROGRAM: run error: TEXT\n"
    "        PROGRAM: script error: line L: WHAT\n"
    "    With points in the script, (T tests, X of Y points) and (F of T tests, X of Y\n"
    "    points). Then N passed, M failed (programs). The output does not depend on -j. A\n"
    "    reason of the system follows TEXT after \": \"; control characters in a path\n"
    "    or a message are written escaped (\\n, \\t, \\xHH). What the script prints\n"
    "    is dropped.\n"
    "\n"
    "OPTIONS\n"
    "    --junit FILE   one JUnit XML file, one testsuite per program\n"
    "    --csv FILE     the gradebook: program,status,passed,failed,points,max_points,\n"
    "                   then one column per case (1 passed, 0 not); RFC 4180, UTF-8\n"
    "    --html DIR     index.html and one report page per program, NNN-NAME.html\n"
    "    -j N           processes at a time, 1..1024\n"
    "\n"
    "EXIT STATUS\n"
    "    0 every program passed; 1 one did not; 2 bad command line or script.\n";

// The usage's words around the commands' own lines.
const char* const usageHead = "NAME\n"
                              "    zoksim-cli - the ZOK-Simulator engine without a window\n"
                              "\n"
                              "SYNOPSIS\n"
                              "    zoksim-cli [--lang de|en] COMMAND ...\n";

// Begins with a line of the SYNOPSIS, because usageText appends it directly to the last command's
// synopsis. The DESCRIPTION heading has to stay at the end, since the summaries follow it with
// nothing in between.
const char* const usageMiddle = "    zoksim-cli --help | --version\n"
                                "\n"
                                "DESCRIPTION\n";

// The newline at the start makes the blank line after the last summary, which ends with a single
// line end of its own. The exit codes are those of ExitCode for the program as a whole; a
// command's own page may word them more narrowly.
const char* const usageTail =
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

// `help COMMAND`, `--help COMMAND`: the page of one command, or the summary without one.
int helpCommand(const std::vector<std::string>& words, Language /*language*/) {
    // Extra words are refused and not ignored, so `help run check` prints no page at all and exits
    // with 2.
    if (words.size() > 1) {
        std::fputs("usage: zoksim-cli help [COMMAND]\n", stderr);
        return BadUsage;
    }
    // Has to come before the lookup below, because front() on an empty vector is undefined.
    if (words.empty()) {
        // The string that usageText returns is a temporary; it lives until the end of this
        // statement, which is long enough for fputs to read it through c_str().
        std::fputs(usageText().c_str(), stdout);
        return Success;
    }
    const CliCommand* command = findCommand(words.front());
    // An entry without a page is answered like a word that is not in the table, so `help help` and
    // `help __tests` both end in the unknown command message and BadUsage. The null test on
    // command has to stay first, as the second test reads through the pointer.
    if (command == nullptr || command->help == nullptr) return unknownCommand(words.front());
    // fputs takes the page as plain text and not as a format, so a percent sign added to a page
    // needs no doubling.
    std::fputs(command->help, stdout);
    return Success;
}

// In the order of the usage's SYNOPSIS; the workers the grader and the window start last,
// unlisted.
const CliCommand table[] = {
    {"check", checkCommand, checkHelp, "    zoksim-cli check PROGRAM.awl [--warnings]\n",
     "    check   Loads the program as the \"Laden\" command does and reports blocks,\n"
     "            networks and instruction lines, or the load error; with --warnings\n"
     "            also the program's warnings, one line each.\n"},
    {"run", runCommand, runHelp,
     "    zoksim-cli run PROGRAM.awl [SCRIPT|-] [--junit FILE] [--vcd FILE] [--csv FILE]\n",
     "    run     Builds the plant, the AS-Interface bus and the CPU, loads the program and\n"
     "            executes the scenario SCRIPT line by line (standard input for -). Without a\n"
     "            script: pass 1000 step 1, then print AB0 AB1 plant.lamp0..plant.lamp3.\n"},
    {"grade", gradeCommand, gradeHelp,
     "    zoksim-cli grade SCRIPT PROGRAM... [--junit FILE] [-j N]\n",
     "    grade   Runs the script against every program, each in a process of its own, and\n"
     "            prints one line per program and a summary.\n",
     true},
    {"ladder", ladderCommand, ladderHelp, "    zoksim-cli ladder PROGRAM.awl [--svg FILE]\n",
     "    ladder  Lays out every network as the ladder view does and prints the grids as\n"
     "            text, or writes the whole view as an SVG picture with --svg FILE\n"
     "            (- for standard output).\n"},
    {"xref", xrefCommand, xrefHelp, "    zoksim-cli xref PROGRAM.awl\n",
     "    xref    Prints the cross-reference: every operand, the lines that read or write it.\n"},
    {"lsp", lspCommand, lspHelp, "    zoksim-cli lsp\n",
     "    lsp     A language server (LSP 3.17) on standard input and output for editors.\n"},
    // `help help` is no page of its own: the usage says what help does.
    {"help", helpCommand, nullptr,
     "    zoksim-cli COMMAND --help\n"
     "    zoksim-cli help [COMMAND]\n",
     nullptr},
    {"__grade-one", gradeWorkerCommand, nullptr, nullptr, nullptr},
    {"__tests", testsWorkerCommand, nullptr, nullptr, nullptr},
};

} // namespace

// The span is a view of the static table: nothing is copied, and it stays valid as long as the
// program runs. It also covers the two worker entries and `help`, so a caller has to test help,
// synopsis and summary for null before using them.
std::span<const CliCommand> commands() {
    return table;
}

// Compares whole words, and case counts, so neither `Check` nor `che` finds `check`. The workers'
// entries are found like the others although the usage leaves them out. The pointer leads into the
// static table, so the caller never frees it and may keep it.
const CliCommand* findCommand(const std::string& name) {
    // The first match wins; a second entry with the same name would never be reached.
    for (const CliCommand& command : table)
        if (name == command.name) return &command;
    return nullptr;
}

// Returns the exit code as well as printing the message, so that a caller can end with `return
// unknownCommand(name)`, as helpCommand does.
int unknownCommand(const std::string& name) {
    // The message goes to standard error, so a caller that captures standard output gets none of
    // it. The name is passed as an argument for %s and not as part of the format, so a percent
    // sign typed by the user is printed and not interpreted.
    std::fprintf(stderr, "zoksim-cli: unknown command '%s' (see zoksim-cli --help)\n",
                 name.c_str());
    return BadUsage;
}

// Joins the fixed parts and the table's lines without adding any separators, so each part has to
// end with its own newline. The table is walked three times: once for the synopses and twice for
// the summaries, which come out as check, run, ladder, xref, lsp and then grade, the one entry
// with describedLast set. The synopses keep the plain table order, so grade comes third there.
std::string usageText() {
    std::string text = usageHead;
    // The null test matters beyond leaving the workers unlisted: appending a null char pointer to
    // a std::string is undefined.
    for (const CliCommand& command : table)
        if (command.synopsis != nullptr) text += command.synopsis;
    // Closes the SYNOPSIS and opens the DESCRIPTION, so it belongs between the two walks over the
    // table.
    text += usageMiddle;
    // A command that builds on the others is described after them.
    for (const bool last : {false, true})
        for (const CliCommand& command : table)
            if (command.summary != nullptr && command.describedLast == last)
                text += command.summary;
    return text + usageTail;
}

} // namespace zok::cli
