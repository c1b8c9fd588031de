// The script commands that set and clear faults.
#include <vector>

#include "cli/Script.h"
#include "cli/ScriptItem.h"
#include "sim/FaultTable.h"
#include "sim/Simulation.h"

namespace zok::cli {

namespace {

std::vector<std::string> afterCommand(const std::vector<std::string>& w) {
    return {w.begin() + 1, w.end()};
}

} // namespace

void ScriptRunner::fault(const Words& w) {
    if (w.size() < 2) throw ScriptError{"usage: fault SIGNAL VALUE|missing|blocked|slow"};
    try {
        sim_.faults().set(parseFault(afterCommand(w), sim_.target()));
    } catch (const FaultError& e) {
        throw ScriptError{e.message};
    }
}

void ScriptRunner::clearFault(const Words& w) {
    if (w.size() < 2) throw ScriptError{"usage: clear SIGNAL|all"};
    if (w[1] == "all") {
        if (w.size() != 2) throw ScriptError{"usage: clear all"};
        sim_.faults().clearAll();
        return;
    }
    // Clearing a signal without a fault changes nothing and is no error, as unforce.
    try {
        sim_.faults().clear(parseClearedSignal(afterCommand(w), sim_.target()));
    } catch (const FaultError& e) {
        throw ScriptError{e.message};
    }
}

} // namespace zok::cli
