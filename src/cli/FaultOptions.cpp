/*
 * Turns the two option texts into a list of faults: checks the exercise number, builds a plant
 * just to read the file against, and draws the faults for that number. A FaultError becomes the
 * problem text, and faults is assigned only once reading and drawing have both succeeded.
 */
#include "cli/FaultOptions.h"

#include "core/Clock.h"
#include "fieldbus/BusRandom.h"
#include "plant/Target.h"

namespace zok::cli {

bool readScenarioFaults(const std::string& file, const std::string& exercise,
                        std::vector<Fault>& faults, std::string& problem) {
    if (file.empty()) {
        problem = "--exercise needs --faults FILE";
        return false;
    }
    std::uint32_t number = 1;
    if (!exercise.empty()) {
        std::uint32_t n = 0;
        bool ok = exercise.size() <= 6 && exercise[0] != '0';
        for (char c : exercise) {
            if (c < '0' || c > '9') ok = false;
            // A non-digit or an overlong text may wrap n, but ok is already false then; six digits
            // reach 999999 at most.
            n = n * 10 + static_cast<std::uint32_t>(c - '0');
        }
        if (!ok || n < 1 || n > FaultFile::maxExercise) {
            problem = "--exercise takes a number 1.." + std::to_string(FaultFile::maxExercise) +
                      ", not '" + exercise + "'";
            return false;
        }
        number = n;
    }
    // The plant as every run builds it: the file is checked against its signals and slaves.
    const Clock clock;
    BusRandom random;
    const Target plant(clock, random);
    try {
        faults = readFaultFile(file, plant).draw(number);
    } catch (const FaultError& e) {
        problem = e.message;
        return false;
    }
    return true;
}

} // namespace zok::cli
