/*
 * Turns fault descriptions given as words into faults on the simulated plant and its bus. Words
 * are parsed into a signal and a condition and checked against the slaves the target has.
 * FaultTable keeps one fault per signal; a change rebuilds the masks and flags from the whole list
 * and writes them into the target, the master and the slaves. A fault file lists faults and may
 * ask for a random selection, which FaultFile::draw makes repeatable from an exercise number.
 */
#include "sim/FaultTable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string_view>

#include "fieldbus/ASIMaster.h"
#include "fieldbus/ASISlave.h"
#include "plant/Target.h"

namespace zok {

namespace {

constexpr int localInputCount = 9;
constexpr int localOutputCount = 10;
constexpr int channelMin = -32768;
constexpr int channelMax = 32767;

// A plain decimal number without leading zeros, or nothing.
std::optional<long long> decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // At most twelve digits, so v cannot overflow a long long. A lone 0 passes; 007 and a minus
    // sign without digits do not.
    if (text.empty() || text.size() > 12 || (text.size() > 1 && text[0] == '0'))
        return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// "in3" with prefix "in" gives 3.
std::optional<int> indexAfter(std::string_view name, std::string_view prefix) {
    // A wrong prefix, missing digits or an index above 99 all give nothing, so plant.in100 ends as
    // an unknown signal and not as an index out of range.
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    const auto n = decimal(name.substr(prefix.size()));
    if (!n || *n < 0 || *n > 99) return std::nullopt;
    return static_cast<int>(*n);
}

std::string range(const std::string& what, int low, int high) {
    return what + " " + std::to_string(low) + ".." + std::to_string(high);
}

ASISlave* slaveAt(const Target& target, int address) {
    return target.master->slaves.at(address);
}

// The signal a name gives, checked against the plant's slaves.
FaultSignal signalNamed(const std::string& word, const Target& target) {
    // FaultTable::apply relies on the checks made here: it uses address and index for array access
    // and shifts without testing them again.
    const std::string_view name = word;
    const auto unknown = [&] {
        return FaultError{"unknown signal '" + word +
                          "' (plant.inK, plant.outK, plant.drive, plant.cylinder, asi.A, "
                          "asi.A.inK, asi.A.outK, asi.A.valueC, asi.power)"};
    };
    if (name.substr(0, 6) == "plant.") {
        const std::string_view rest = name.substr(6);
        if (rest == "drive") return {FaultSignal::Drive};
        if (rest == "cylinder") return {FaultSignal::Cylinder};
        if (auto k = indexAfter(rest, "in")) {
            if (*k >= localInputCount)
                throw FaultError{"'" + word + "': " + range("plant.in takes", 0, 8)};
            return {FaultSignal::LocalInput, 0, *k};
        }
        if (auto k = indexAfter(rest, "out")) {
            if (*k >= localOutputCount)
                throw FaultError{"'" + word + "': " + range("plant.out takes", 0, 9)};
            return {FaultSignal::LocalOutput, 0, *k};
        }
        throw unknown();
    }
    if (name.substr(0, 4) != "asi.") throw unknown();
    const std::string_view rest = name.substr(4);
    if (rest == "power") return {FaultSignal::BusPower};
    // asi.4.in2 splits into address 4 and field in2. Without a second dot, as in asi.4, npos makes
    // substr take the whole rest.
    const std::size_t dot = rest.find('.');
    const auto address = decimal(rest.substr(0, dot));
    if (!address) throw unknown();
    // Compared while still a long long, since twelve digits would not fit an int.
    if (*address < 1 || *address >= SlaveTable::size)
        throw FaultError{"'" + word + "': " + range("the bus address is", 1, SlaveTable::size - 1)};
    const int a = static_cast<int>(*address);
    const ASISlave* slave = slaveAt(target, a);
    if (slave == nullptr)
        throw FaultError{"'" + word + "': no slave at bus address " + std::to_string(a)};
    if (dot == std::string_view::npos) return {FaultSignal::Slave, a, 0};
    const std::string_view field = rest.substr(dot + 1);
    const bool digital = dynamic_cast<const DigitalASI*>(slave) != nullptr;
    const bool analog = dynamic_cast<const AnalogASI*>(slave) != nullptr;
    FaultSignal s{FaultSignal::SlaveInput, a, 0};
    std::optional<int> k;
    if ((k = indexAfter(field, "in"))) {
        s.kind = FaultSignal::SlaveInput;
    } else if ((k = indexAfter(field, "out"))) {
        s.kind = FaultSignal::SlaveOutput;
    } else if ((k = indexAfter(field, "value"))) {
        s.kind = FaultSignal::SlaveChannel;
    } else {
        throw unknown();
    }
    s.index = *k;
    const std::string where = "the slave at bus address " + std::to_string(a);
    if (s.kind == FaultSignal::SlaveChannel) {
        if (!analog) throw FaultError{"'" + word + "': " + where + " is not an analog slave"};
        if (s.index > 1) throw FaultError{"'" + word + "': " + range("the channel is", 0, 1)};
    } else {
        if (!digital) throw FaultError{"'" + word + "': " + where + " is not a digital slave"};
        if (s.index > 3) throw FaultError{"'" + word + "': " + range("the bit is", 0, 3)};
    }
    return s;
}

} // namespace

bool isChannel(const FaultSignal& s) noexcept {
    return s.kind == FaultSignal::SlaveChannel;
}

std::string FaultSignal::name() const {
    const std::string a = std::to_string(address);
    const std::string k = std::to_string(index);
    switch (kind) {
    case LocalInput:
        return "plant.in" + k;
    case LocalOutput:
        return "plant.out" + k;
    case SlaveInput:
        return "asi." + a + ".in" + k;
    case SlaveOutput:
        return "asi." + a + ".out" + k;
    case SlaveChannel:
        return "asi." + a + ".value" + k;
    case Slave:
        return "asi." + a;
    case BusPower:
        return "asi.power";
    case Drive:
        return "plant.drive";
    case Cylinder:
        return "plant.cylinder";
    }
    return {};
}

// Writes the words parseFault accepts, such as plant.in3 1, asi.4 missing or plant.drive slow, so
// a saved fault can be read back.
std::string Fault::words() const {
    switch (kind) {
    case FaultKind::Stuck:
        return signal.name() + " " + std::to_string(value);
    case FaultKind::Missing:
        return signal.name() + " missing";
    case FaultKind::PowerFail:
        return signal.name();
    case FaultKind::Blocked:
        return signal.name() + " blocked";
    case FaultKind::Slow:
        return signal.name() + " slow";
    }
    return signal.name();
}

Fault parseFault(const std::vector<std::string>& words, const Target& target) {
    if (words.empty()) throw FaultError{"a fault needs a signal"};
    Fault f;
    f.signal = signalNamed(words[0], target);
    const std::string name = f.signal.name();
    // Has to run before words[1] is read, as it guarantees exactly two words.
    const auto needs = [&](const std::string& what) {
        if (words.size() != 2) throw FaultError{"usage: " + name + " " + what};
    };
    switch (f.signal.kind) {
    case FaultSignal::BusPower:
        if (words.size() != 1) throw FaultError{"usage: asi.power (it takes no value)"};
        f.kind = FaultKind::PowerFail;
        return f;
    case FaultSignal::Slave:
        needs("missing");
        if (words[1] != "missing") throw FaultError{"usage: " + name + " missing"};
        f.kind = FaultKind::Missing;
        return f;
    case FaultSignal::Drive:
        needs("blocked|slow");
        if (words[1] == "blocked")
            f.kind = FaultKind::Blocked;
        else if (words[1] == "slow")
            f.kind = FaultKind::Slow;
        else
            throw FaultError{"usage: plant.drive blocked|slow"};
        return f;
    case FaultSignal::Cylinder:
        needs("blocked");
        if (words[1] != "blocked") throw FaultError{"usage: plant.cylinder blocked"};
        f.kind = FaultKind::Blocked;
        return f;
    case FaultSignal::SlaveChannel: {
        needs("VALUE");
        const auto v = decimal(words[1]);
        if (!v || *v < channelMin || *v > channelMax)
            throw FaultError{name + ": the value must be a whole number " +
                             range("in", channelMin, channelMax) + ", not '" + words[1] + "'"};
        f.value = static_cast<int>(*v);
        return f;
    }
    default: {
        needs("0|1");
        const auto v = decimal(words[1]);
        if (!v || (*v != 0 && *v != 1))
            throw FaultError{name + ": a bit is stuck at 0 or 1, not '" + words[1] + "'"};
        f.value = static_cast<int>(*v);
        return f;
    }
    }
}

// Accepts a bare signal or the full words that set the fault: plant.in3 and plant.in3 1 both name
// plant.in3. The value is checked, then dropped. An empty list raises parseFault's error.
FaultSignal parseClearedSignal(const std::vector<std::string>& words, const Target& target) {
    if (words.size() == 1) return signalNamed(words[0], target);
    return parseFault(words, target).signal;
}

// The order is fixed, with the slaves last by address. A digital slave adds nine entries, an
// analog one three. The limits must agree with those in signalNamed, or the list would offer names
// that cannot be parsed.
std::vector<FaultSignal> faultableSignals(const Target& target) {
    std::vector<FaultSignal> list;
    for (int k = 0; k < localInputCount; ++k)
        list.push_back({FaultSignal::LocalInput, 0, k});
    for (int k = 0; k < localOutputCount; ++k)
        list.push_back({FaultSignal::LocalOutput, 0, k});
    list.push_back({FaultSignal::Drive});
    list.push_back({FaultSignal::Cylinder});
    list.push_back({FaultSignal::BusPower});
    for (int a = 1; a < SlaveTable::size; ++a) {
        const ASISlave* slave = slaveAt(target, a);
        if (slave == nullptr) continue;
        list.push_back({FaultSignal::Slave, a, 0});
        if (dynamic_cast<const DigitalASI*>(slave)) {
            for (int k = 0; k < 4; ++k)
                list.push_back({FaultSignal::SlaveInput, a, k});
            for (int k = 0; k < 4; ++k)
                list.push_back({FaultSignal::SlaveOutput, a, k});
        } else if (dynamic_cast<const AnalogASI*>(slave)) {
            for (int c = 0; c < 2; ++c)
                list.push_back({FaultSignal::SlaveChannel, a, c});
        }
    }
    return list;
}

void FaultTable::set(const Fault& fault) {
    auto it = std::find_if(faults_.begin(), faults_.end(),
                           [&](const Fault& f) { return f.signal == fault.signal; });
    if (it != faults_.end())
        *it = fault;
    else
        faults_.push_back(fault);
    apply();
}

bool FaultTable::clear(const FaultSignal& signal) {
    // Matches by signal alone, whatever the fault's kind or value. If nothing is found, the plant
    // is left as it is.
    const auto it = std::find_if(faults_.begin(), faults_.end(),
                                 [&](const Fault& f) { return f.signal == signal; });
    if (it == faults_.end()) return false;
    faults_.erase(it);
    apply();
    return true;
}

void FaultTable::clearAll() {
    faults_.clear();
    apply();
}

// Exchanges the whole list before a single apply. Applying the emptied list in between would make
// a slave that is missing before and after count as newly lost and call its watchdog again. Among
// duplicates the last one wins. The argument must not be the table's own list, which is emptied
// first.
void FaultTable::replace(const std::vector<Fault>& faults) {
    faults_.clear();
    for (const Fault& f : faults) {
        auto it = std::find_if(faults_.begin(), faults_.end(),
                               [&](const Fault& g) { return g.signal == f.signal; });
        if (it != faults_.end())
            *it = f;
        else
            faults_.push_back(f);
    }
    apply();
}

// Null if the signal has no fault. The pointer leads into the vector, so a later set, clear or
// replace may invalidate it.
const Fault* FaultTable::find(const FaultSignal& signal) const noexcept {
    for (const Fault& f : faults_)
        if (f.signal == signal) return &f;
    return nullptr;
}

// Works in two passes: the list is gathered into local masks and flags, then these overwrite the
// state of target, master and slaves. The old missing and powerFailed flags are compared with the
// new ones before being replaced, which shows what has just been cut off.
void FaultTable::apply() {
    Target& t = target_;
    ASIMaster& master = *t.master;
    // Everything from the list, so that clearing leaves exactly what no fault leaves.
    StuckBits localIn, localOut;
    Target::DriveFault drive = Target::DriveFault::None;
    bool cylinder = false;
    bool power = false;
    std::array<bool, SlaveTable::size> missing{};
    std::array<StuckBits, SlaveTable::size> slaveIn{}, slaveOut{};
    std::array<std::array<bool, 2>, SlaveTable::size> stuck{};
    std::array<std::array<int, 2>, SlaveTable::size> stuckValue{};
    for (const Fault& f : faults_) {
        const FaultSignal& s = f.signal;
        const auto a = static_cast<std::size_t>(s.address);
        const int bit = 1 << s.index;
        switch (s.kind) {
        case FaultSignal::LocalInput:
            // The mask marks held bits, the value gives their level: plant.in3 stuck at 1 sets 8
            // in both, stuck at 0 sets 8 in the mask only.
            localIn.mask |= bit;
            if (f.value) localIn.value |= bit;
            break;
        case FaultSignal::LocalOutput:
            localOut.mask |= bit;
            if (f.value) localOut.value |= bit;
            break;
        case FaultSignal::SlaveInput:
            slaveIn[a].mask |= bit;
            if (f.value) slaveIn[a].value |= bit;
            break;
        case FaultSignal::SlaveOutput:
            slaveOut[a].mask |= bit;
            if (f.value) slaveOut[a].value |= bit;
            break;
        case FaultSignal::SlaveChannel:
            stuck[a][static_cast<std::size_t>(s.index)] = true;
            stuckValue[a][static_cast<std::size_t>(s.index)] = f.value;
            break;
        case FaultSignal::Slave:
            missing[a] = true;
            break;
        case FaultSignal::BusPower:
            power = true;
            break;
        case FaultSignal::Drive:
            drive =
                f.kind == FaultKind::Slow ? Target::DriveFault::Slow : Target::DriveFault::Blocked;
            break;
        case FaultSignal::Cylinder:
            cylinder = true;
            break;
        }
    }
    t.stuckInputs = localIn;
    t.stuckOutputs = localOut;
    t.driveFault = drive;
    t.cylinderBlocked = cylinder;
    // Makes the new masks act on outputs already written, without waiting for the program's next
    // write.
    t.refreshOutputs();
    // Must be taken before powerFailed is overwritten. It is true only when power goes from
    // present to failed, so later calls with the same fault do not trigger the watchdogs again.
    const bool powerLost = power && !master.powerFailed;
    master.powerFailed = power;
    // Ending the power fault does not set ready again in this method.
    if (power) master.ready = 0;
    for (int address = 1; address < SlaveTable::size; ++address) {
        ASISlave* slave = master.slaves.at(address);
        if (slave == nullptr) continue;
        const auto a = static_cast<std::size_t>(address);
        const bool lost = missing[a] && !slave->missing;
        slave->missing = missing[a];
        if (auto* d = dynamic_cast<DigitalASI*>(slave)) {
            d->stuckInputs = slaveIn[a];
            d->stuckOutputs = slaveOut[a];
            d->refreshOutputs();
        } else if (auto* an = dynamic_cast<AnalogASI*>(slave)) {
            an->stuck = stuck[a];
            an->stuckValue = stuckValue[a];
        }
        // Cut off the bus, a slave's watchdog switches its outputs off.
        if (lost || powerLost) slave->watchdog();
    }
}

// The state advances by a fixed step and wraps modulo 2^64, while the mixing works on a copy.
// Changing a constant or a shift would change which faults an exercise number draws.
std::uint64_t ExerciseRandom::next() noexcept {
    // SplitMix64: small, well mixed from any seed, and the same on every platform.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// n must not be 0, as it is a divisor. For n = 10, UINT64_MAX leaves remainder 5, so limit is
// UINT64_MAX - 5, a multiple of 10; the six values from there up would favour remainders 0 to 5
// and are drawn again.
std::uint32_t ExerciseRandom::below(std::uint32_t n) noexcept {
    // Rejection keeps every outcome equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    std::uint64_t v = next();
    while (v >= limit)
        v = next();
    return static_cast<std::uint32_t>(v % n);
}

// The same exercise number and list give the same faults. Without a pick, or with one that covers
// the list, all listed faults are returned and no random number is drawn.
std::vector<Fault> FaultFile::draw(std::uint32_t exercise) const {
    if (pick <= 0 || static_cast<std::size_t>(pick) >= listed.size()) return listed;
    std::vector<std::size_t> order(listed.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    ExerciseRandom random(exercise);
    // The first `pick` places of a Fisher-Yates shuffle.
    for (std::size_t i = 0; i < static_cast<std::size_t>(pick); ++i) {
        // j lies in i..size-1, so places already drawn stay put. With five faults and pick = 2,
        // the first choice is among 5 and the second among 4.
        const std::size_t j = i + random.below(static_cast<std::uint32_t>(order.size() - i));
        std::swap(order[i], order[j]);
    }
    order.resize(static_cast<std::size_t>(pick));
    // Returns the selection to file order: indices 4, 1 become 1, 4.
    std::sort(order.begin(), order.end());
    std::vector<Fault> drawn;
    for (std::size_t i : order)
        drawn.push_back(listed[i]);
    return drawn;
}

namespace {

// A carriage return counts as a blank, so files with CRLF line ends parse too. The comment sign
// works only at the start of a word; inside one it stays part of the word.
std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        const std::size_t end = std::min(line.find_first_of(" \t\r", i), line.size());
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

} // namespace

// Throws at the first bad line, so a returned FaultFile holds valid faults with distinct signals.
// The random line may stand anywhere, so its count is compared with the list only at the end.
FaultFile parseFaultFile(std::istream& in, const Target& target) {
    FaultFile file;
    std::vector<int> listedLines;
    int pickLine = 0;
    int number = 0;
    std::string line;
    std::streambuf* buffer = in.rdbuf();
    using Traits = std::streambuf::traits_type;
    const auto bad = [&](const std::string& what) {
        return FaultError{"line " + std::to_string(number) + ": " + what};
    };
    for (;;) {
        line.clear();
        int c = Traits::eof();
        bool any = false;
        while ((c = buffer->sbumpc()) != Traits::eof() && c != '\n') {
            any = true;
            // Tested before appending, so exactly maxLineLength bytes pass and one more throws,
            // without first storing an endless line. The number is raised here because it counts
            // only finished lines.
            if (line.size() == FaultFile::maxLineLength) {
                ++number;
                throw bad("the line is longer than " + std::to_string(FaultFile::maxLineLength) +
                          " bytes");
            }
            line += static_cast<char>(c);
        }
        // End of file right after a newline is no further line, but a last line without a newline
        // is still parsed.
        if (c == Traits::eof() && !any) break;
        ++number;
        // A UTF-8 byte order mark would otherwise stick to the first word.
        if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        // Covers comments as well; bytes from 128 up pass, so UTF-8 text is accepted.
        for (char ch : line)
            if ((static_cast<unsigned char>(ch) < 32 && ch != '\t' && ch != '\r') || ch == 127)
                throw bad("not a fault file: a control character (a binary file?)");
        std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        // A line copied from a script keeps its command word.
        if (words[0] == "fault") words.erase(words.begin());
        if (words.empty()) throw bad("a fault needs a signal");
        if (words[0] == "random") {
            if (pickLine != 0)
                throw bad("a second 'random' line (the first is line " + std::to_string(pickLine) +
                          ")");
            const auto n = words.size() == 2 ? decimal(words[1]) : std::nullopt;
            if (!n || *n < 1 || *n > 1000) throw bad("usage: random N (N 1.. the faults listed)");
            file.pick = static_cast<int>(*n);
            pickLine = number;
            continue;
        }
        Fault f;
        try {
            f = parseFault(words, target);
        } catch (const FaultError& e) {
            throw bad(e.message);
        }
        // FaultTable::replace would let the later entry win; a file with two faults on one signal
        // is refused instead.
        for (std::size_t i = 0; i < file.listed.size(); ++i)
            if (file.listed[i].signal == f.signal)
                throw bad(f.signal.name() + " already has a fault on line " +
                          std::to_string(listedLines[i]));
        file.listed.push_back(f);
        listedLines.push_back(number);
    }
    if (in.bad()) throw FaultError{"the fault file cannot be read"};
    if (pickLine != 0 && static_cast<std::size_t>(file.pick) > file.listed.size())
        throw FaultError{"line " + std::to_string(pickLine) + ": random " +
                         std::to_string(file.pick) + " of " + std::to_string(file.listed.size()) +
                         " listed faults"};
    return file;
}

FaultFile readFaultFile(const std::string& path, const Target& target) {
    std::error_code ec;
    // On POSIX systems opening a directory for reading can succeed, so it is refused beforehand.
    // With ec a failed test does not throw but counts as no directory, and the open below reports
    // the problem.
    if (std::filesystem::is_directory(path, ec))
        throw FaultError{"cannot open fault file '" + path + "': " + std::strerror(EISDIR)};
    std::ifstream in(path, std::ios::binary);
    // The C++ standard does not require a failed open to set errno, hence ENOENT when it is 0.
    if (!in.is_open())
        throw FaultError{"cannot open fault file '" + path +
                         "': " + std::strerror(errno != 0 ? errno : ENOENT)};
    try {
        return parseFaultFile(in, target);
    } catch (const FaultError& e) {
        throw FaultError{path + ": " + e.message};
    }
}

// Gives one line per fault in the form parseFaultFile reads; the heading is skipped there as a
// comment. An empty list gives the heading alone.
std::string faultFileText(const std::vector<Fault>& faults) {
    std::string text = "# Störungen\n";
    for (const Fault& f : faults)
        text += f.words() + "\n";
    return text;
}

} // namespace zok
