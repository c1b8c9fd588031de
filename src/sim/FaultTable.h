#pragma once
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace zok {

class Target;

// What a fault acts on: one signal, a slave, the bus power or a piece of mechanics, named as a
// script names it ("plant.in3", "asi.4.out2", "asi.3.value0", "asi.4", "asi.power",
// "plant.drive", "plant.cylinder").
struct FaultSignal {
    enum Kind : std::uint8_t {
        LocalInput,   // plant.inK, K 0..8 (E0.0..E0.7, E1.0)
        LocalOutput,  // plant.outK, K 0..9 (A0.0..A0.7, A1.0, A1.1)
        SlaveInput,   // asi.A.inK, K 0..3
        SlaveOutput,  // asi.A.outK, K 0..3
        SlaveChannel, // asi.A.valueC, C 0..1
        Slave,        // asi.A
        BusPower,     // asi.power
        Drive,        // plant.drive
        Cylinder,     // plant.cylinder
    };
    Kind kind = LocalInput;
    int address = 0; // the bus address of the slave kinds
    int index = 0;   // K or C

    bool operator==(const FaultSignal&) const = default;
    std::string name() const;
};

enum class FaultKind : std::uint8_t { Stuck, Missing, PowerFail, Blocked, Slow };

struct Fault {
    FaultSignal signal;
    FaultKind kind = FaultKind::Stuck;
    int value = 0; // the value a stuck signal holds

    bool operator==(const Fault&) const = default;
    // The fault in the words of a fault file ("plant.in3 1", "asi.4 missing", "asi.power").
    std::string words() const;
};

// A fault that cannot be set as written; the message is the user's to read.
struct FaultError {
    std::string message;
};

// The words after `fault`. Raises FaultError for an unknown signal, an address without a slave,
// a digital fault on an analog slave (or the reverse), or a value that does not fit.
Fault parseFault(const std::vector<std::string>& words, const Target& target);
// The signal a `clear` names: its name alone, or the same words as the fault.
FaultSignal parseClearedSignal(const std::vector<std::string>& words, const Target& target);

// Every signal, slave and drive that can carry a fault, in the order a list shows them.
std::vector<FaultSignal> faultableSignals(const Target& target);
// Whether the signal is an analog channel (a stuck value) or a bit (stuck at 0 or 1).
bool isChannel(const FaultSignal& s) noexcept;

// The faults the user has set. They hold until cleared, across Reset and loading programs; the
// table puts them into the plant and the bus, where each signal passes, so that with no fault
// set nothing there changes.
class FaultTable {
public:
    explicit FaultTable(Target& target) : target_(target) {}

    // A fault on a signal that has one replaces it.
    void set(const Fault& fault);
    // False when the signal had no fault.
    bool clear(const FaultSignal& signal);
    void clearAll();
    // All at once: the table holds these faults and no others.
    void replace(const std::vector<Fault>& faults);
    // Puts the faults into the plant and the bus again (after their state was restored).
    void apply();

    const std::vector<Fault>& faults() const noexcept { return faults_; }
    const Fault* find(const FaultSignal& signal) const noexcept;
    bool empty() const noexcept { return faults_.empty(); }
    std::size_t size() const noexcept { return faults_.size(); }

private:
    Target& target_;
    std::vector<Fault> faults_;
};

// The generator that draws exercises: our own, so that an exercise number gives the same faults
// on every platform; never the bus's source, so that drawing changes nothing the bus does.
class ExerciseRandom {
public:
    explicit ExerciseRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() noexcept;
    // 0..n-1, n > 0.
    std::uint32_t below(std::uint32_t n) noexcept;

private:
    std::uint64_t state_;
};

// A fault file: one fault a line in the script's words, `#` comments, and at most one line
// `random N` that has N of the listed faults drawn for each exercise.
struct FaultFile {
    static constexpr std::size_t maxLineLength = 4096;
    static constexpr std::uint32_t maxExercise = 999999;

    std::vector<Fault> listed;
    int pick = 0; // N of `random N`; 0: every listed fault

    // The faults of an exercise (1..maxExercise), in the order the file lists them.
    std::vector<Fault> draw(std::uint32_t exercise) const;
};

// Reads a whole file or raises FaultError with "line L: " and what is wrong; nothing of a bad file
// is taken.
FaultFile parseFaultFile(std::istream& in, const Target& target);
// Opens and reads a file; a file that cannot be read raises FaultError with the system's reason.
FaultFile readFaultFile(const std::string& path, const Target& target);
// The text of a file holding these faults.
std::string faultFileText(const std::vector<Fault>& faults);

} // namespace zok
