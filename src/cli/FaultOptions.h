#pragma once
#include <string>
#include <vector>

#include "sim/FaultTable.h"

namespace zok::cli {

// `--faults FILE [--exercise N]`: the faults of exercise N (default 1) of the file, or false and
// what is wrong (a bad number, an --exercise without a file, a file that cannot be read or is
// not a fault file, with its line). That no output lands on the file is the command's own
// rule of inputs and outputs.
bool readScenarioFaults(const std::string& file, const std::string& exercise,
                        std::vector<Fault>& faults, std::string& problem);

} // namespace zok::cli
