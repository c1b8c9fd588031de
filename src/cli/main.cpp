#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Commands.h"

namespace {

const char* const usage =
    "NAME\n"
    "    zoksim-cli - the ZOK-Simulator engine without a window\n"
    "\n"
    "SYNOPSIS\n"
    "    zoksim-cli check PROGRAM.awl\n"
    "    zoksim-cli run PROGRAM.awl [SCRIPT|-]\n"
    "    zoksim-cli ladder PROGRAM.awl [--svg FILE]\n"
    "    zoksim-cli --help | --version\n"
    "\n"
    "DESCRIPTION\n"
    "    check   Loads the program as the \"Laden\" command does and reports blocks,\n"
    "            networks and instruction lines, or the load error.\n"
    "    run     Builds the plant, the AS-Interface bus and the CPU, loads the program and\n"
    "            executes the scenario SCRIPT line by line (standard input for -). Without a\n"
    "            script: pass 1000 step 1, then print AB0 AB1 plant.lamp0..plant.lamp3.\n"
    "    ladder  Lays out every network as the ladder view does and prints the grids as\n"
    "            text, or writes the whole view as an SVG picture with --svg FILE\n"
    "            (- for standard output).\n"
    "\n"
    "SCRIPT COMMANDS\n"
    "    pass [N] [step MS]   advance the manual clock by MS, scan, update the plant; N times\n"
    "    advance MS           manual clock += MS\n"
    "    clock manual|real    manual clock := 0, or back to real time\n"
    "    slowdown N           the clock divisor, 1..1000\n"
    "    seed N               reseed the bus's random source\n"
    "    reset                the CPU's reset\n"
    "    load FILE            load another program (relative to the script's folder)\n"
    "    switch N 0|1, button K 0|1, einls 0|1, joystick DX DY, area M,\n"
    "    workpiece B 0|1, move up|down\n"
    "                         operate the plant panel\n"
    "    poke ITEM VALUE      write an operand\n"
    "    print ITEM...        print ITEM=VALUE for each item\n"
    "    expect ITEM VALUE    compare; a mismatch prints a line and sets exit code 1\n"
    "    view cpu|asi         print the texts of the CPU or AS-Interface view\n"
    "\n"
    "EXIT STATUS\n"
    "    0 success; 1 the program did not load, or an expectation failed;\n"
    "    2 bad command line or bad script line; 3 an error while the program ran.\n";

} // namespace

int main(int argc, char** argv) {
    using namespace zok::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs(usage, stderr);
        return BadUsage;
    }
    const std::string command = args.front();
    args.erase(args.begin());
    const auto asksForHelp = [](const std::string& a) { return a == "--help" || a == "-h"; };
    if (command == "--help" || command == "-h" || command == "help" ||
        std::any_of(args.begin(), args.end(), asksForHelp)) {
        std::fputs(usage, stdout);
        return Success;
    }
    if (command == "--version") {
        std::puts("zoksim-cli " ZOK_VERSION);
        return Success;
    }
    if (command == "check") return checkCommand(args);
    if (command == "run") return runCommand(args);
    if (command == "ladder") return ladderCommand(args);
    if (command == "grade") return gradeCommand(args);
    if (command == "__grade-one") return gradeWorkerCommand(args);
    std::fprintf(stderr, "zoksim-cli: unknown command '%s' (see zoksim-cli --help)\n",
                 command.c_str());
    return BadUsage;
}
