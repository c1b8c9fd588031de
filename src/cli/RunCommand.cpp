#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/Commands.h"
#include "cli/Script.h"
#include "core/CPUException.h"
#include "core/Ticks.h"
#include "fieldbus/BusRandom.h"
#include "sim/PanelInputs.h"
#include "sim/Simulation.h"

namespace zok::cli {

namespace {

// What a run without a script does: about a second of simulated time, then the outputs.
const char* const defaultScript = "pass 1000 step 1\n"
                                  "print AB0 AB1 plant.lamp0 plant.lamp1 plant.lamp2 plant.lamp3\n";

} // namespace

int runCommand(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fputs("usage: zoksim-cli run PROGRAM.awl [SCRIPT|-]\n", stderr);
        return BadUsage;
    }
    const std::string& program = args[0];

    // The script is read before anything runs, so that a wrong name costs nothing.
    std::ifstream file;
    std::istringstream builtIn;
    std::istream* script = &builtIn;
    std::string folder;
    if (args.size() == 2) {
        folder = scriptFolder(args[1]);
        if (args[1] == "-") {
            script = &std::cin;
        } else {
            std::error_code ec;
            // A folder opens like a file and reads as empty: it would pass as a script.
            if (!std::filesystem::is_directory(args[1], ec)) file.open(args[1], std::ios::binary);
            if (!file.is_open()) {
                std::fprintf(stderr, "zoksim-cli: cannot open script '%s'\n", args[1].c_str());
                return BadUsage;
            }
            script = &file;
        }
    } else {
        builtIn.str(defaultScript);
    }

    // Manual time from 0 before the plant is built, so its clock starts there too: runs repeat.
    resetClockSettings();
    manualClock = 0;
    seedBusRandom(1);

    Simulation sim;
    PanelInputs panel(sim.target());
    try {
        sim.load(program);
    } catch (const CPUException& error) {
        return reportLoadError(program, error.message());
    }
    ScriptRunner runner(sim, panel, folder, stdout, stderr);
    return runner.run(*script);
}

} // namespace zok::cli
