/*
 * Turns rows of faultable signals into faults in a shared FaultTable and back. A row's choice
 * number and value become a Fault through faultOf or parseFault, and chosen and value read the
 * table again on each call, so no second copy of the faults is kept here. The remaining state
 * belongs to the exercise: load starts it afresh, diagnose counts against it, and resolve ends the
 * hiding. FaultErrors from parsing and from fault files end in guarded, which shows their text and
 * returns false. Marks come from fixed panel coordinates, with a missing slave or a dead bus
 * spread over the signals behind it.
 */
#include "app/FaultWindow.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/Canvas.h"
#include "app/Shell.h"
#include "fieldbus/ASIMaster.h"
#include "plant/Target.h"

namespace zok {

namespace {

constexpr Color markFill{220, 0, 0};
constexpr Color markInk{255, 255, 255};
// The distance between neighbouring columns of lamps and levers; bit 0 stands in the rightmost
// column.
constexpr int columnStep = 70;
constexpr int besideSprite = 54; // inside the right edge of a 62-pixel lamp or lever

// Also a marker: markPlaces compares slave texts with this one and leaves such bits out. A bit
// that gets a real text in slaveBit therefore also gets a mark when its slave is missing.
const char* const unused = "nicht belegt";

// What each bit of the digital slaves is on the panel (the I/O map's names).
const char* slaveBit(int address, bool input, int k) {
    static const char* const in1[] = {"Taste0", "Taste1", "Taste2", "Taste3"};
    static const char* const out1[] = {"Lampe0", "Lampe1", "Lampe2", "Lampe3"};
    static const char* const in4[] = {"EinLS", unused, "KapNS", "OptNS"};
    static const char* const out4[] = {unused, unused, "Antrieb", "Richtung abwärts"};
    static const char* const in6[] = {"GlasLS", "Schlitten unten", "Schlitten oben", unused};
    static const char* const in7[] = {"Zylinder ausgefahren", "Zylinder eingefahren", unused,
                                      unused};
    static const char* const out7[] = {unused, unused, "Zylinder ausfahren", "Zylinder einfahren"};
    static const char* const in8[] = {"IndNS", "IndNS Randzone", unused, unused};
    static const char* const in9[] = {"Sonar Bereich 1", "Sonar Bereich 2", "Sonar Bereich 3",
                                      unused};
    // Each table holds four texts and the index is not checked, so k must be 0 to 3 for the slaves
    // listed below.
    const auto i = static_cast<std::size_t>(k);
    switch (address) {
    case 1:
        return input ? in1[i] : out1[i];
    case 4:
        return input ? in4[i] : out4[i];
    case 6:
        return input ? in6[i] : unused;
    case 7:
        return input ? in7[i] : out7[i];
    case 8:
        return input ? in8[i] : unused;
    case 9:
        return input ? in9[i] : unused;
    default:
        return unused;
    }
}

const char* slaveMeaning(int address) {
    switch (address) {
    case 1:
        return "Slave 1: Tasten, Lampen";
    case 2:
        return "Slave 2: Anzeige, Drehzahl";
    case 3:
        return "Slave 3: Joystick";
    case 4:
        return "Slave 4: Antrieb, EinLS, KapNS, OptNS";
    case 5:
        return "Slave 5: Zylinder, Ultraschall";
    case 6:
        return "Slave 6: GlasLS, Endschalter";
    case 7:
        return "Slave 7: Zylinder";
    case 8:
        return "Slave 8: IndNS";
    case 9:
        return "Slave 9: Sonar";
    default:
        return "Slave";
    }
}

const char* channelMeaning(int address, int c) {
    if (address == 2) return c == 0 ? "Anzeige" : "Drehzahl-Sollwert";
    if (address == 3) return c == 0 ? "Joystick senkrecht" : "Joystick waagrecht";
    if (address == 5) return c == 0 ? "Zylinder fährt aus" : "Ultraschall";
    return "Kanal";
}

// The choices of each kind of row, after "—".
std::vector<std::string> choicesOf(const FaultSignal& s) {
    // The position in the list is the choice number that faultOf and FaultWindow::chosen count on.
    // For the drive, 1 is "blockiert" and 2 is "langsam", so a change of order here needs the same
    // change in both.
    switch (s.kind) {
    case FaultSignal::Slave:
        return {"—", "fehlt"};
    case FaultSignal::BusPower:
        return {"—", "ausgefallen"};
    case FaultSignal::Drive:
        return {"—", "blockiert", "langsam"};
    case FaultSignal::Cylinder:
        return {"—", "blockiert"};
    case FaultSignal::SlaveChannel:
        return {"—", "Wert"};
    default:
        return {"—", "0", "1"};
    }
}

// The fault of a row's choice (1.. as choicesOf lists them).
Fault faultOf(const FaultSignal& s, int choice, int value) {
    // Stuck is the starting kind; bits and channels keep it and only set the value. Choice 0 has
    // no fault and must be handled before the call.
    Fault f{s, FaultKind::Stuck, 0};
    switch (s.kind) {
    case FaultSignal::Slave:
        f.kind = FaultKind::Missing;
        break;
    case FaultSignal::BusPower:
        f.kind = FaultKind::PowerFail;
        break;
    case FaultSignal::Drive:
        f.kind = choice == 2 ? FaultKind::Slow : FaultKind::Blocked;
        break;
    case FaultSignal::Cylinder:
        f.kind = FaultKind::Blocked;
        break;
    case FaultSignal::SlaveChannel:
        f.value = value;
        break;
    default:
        // Choice 1 is the text "0" and choice 2 the text "1", so the signal's value is one less
        // than the choice.
        f.value = choice - 1;
        break;
    }
    return f;
}

// The learner's kind (an index of FaultWindow::kinds) that names the fault.
int kindOf(const Fault& f) {
    switch (f.kind) {
    case FaultKind::Stuck:
        // A stuck bit's value is itself the index: 0 gives the first kind and 1 the second. A
        // stuck channel is kind 2 whatever its value, so the learner need not name the number.
        return isChannel(f.signal) ? 2 : f.value;
    case FaultKind::Missing:
        return 3;
    case FaultKind::PowerFail:
        return 4;
    case FaultKind::Blocked:
        return 5;
    case FaultKind::Slow:
        return 6;
    }
    return -1;
}

// The mark of one signal; a slave's bits that the panel does not show sit at the slave's own.
std::optional<FaultWindow::Place> placeOf(const FaultSignal& s) {
    const int k = s.index;
    switch (s.kind) {
    case FaultSignal::LocalInput:
        if (k == 8) return FaultWindow::Place{618, 93};
        // The columns run from bit 7 on the left to bit 0 on the right: bit 7 gives x = 10 + 0 +
        // 54 = 64, bit 0 gives 10 + 490 + 54 = 554.
        return FaultWindow::Place{10 + columnStep * (7 - k) + besideSprite, 240};
    case FaultSignal::LocalOutput:
        if (k == 8) return FaultWindow::Place{80 + besideSprite, 10};
        if (k == 9) return FaultWindow::Place{704, 93};
        return FaultWindow::Place{10 + columnStep * (7 - k) + besideSprite, 130};
    case FaultSignal::Drive:
        return FaultWindow::Place{560, 50};
    case FaultSignal::Cylinder:
        return FaultWindow::Place{714, 330};
    case FaultSignal::BusPower:
        // The bus power and a whole slave have no place of their own; markPlaces puts marks at the
        // signals behind them instead.
        return std::nullopt;
    case FaultSignal::Slave:
        return std::nullopt;
    case FaultSignal::SlaveChannel:
        switch (s.address) {
        case 2:
            return k == 0 ? FaultWindow::Place{83, 310} : FaultWindow::Place{560, 30};
        case 3:
            return FaultWindow::Place{160, 350 + 20 * k};
        case 5:
            return k == 0 ? FaultWindow::Place{714, 270} : FaultWindow::Place{560, 110};
        default:
            return std::nullopt;
        }
    case FaultSignal::SlaveInput:
    case FaultSignal::SlaveOutput: {
        const bool in = s.kind == FaultSignal::SlaveInput;
        switch (s.address) {
        case 1:
            // Four columns under the right half of the eight above: bit 3 gives x = 290 + 0 + 54 =
            // 344, and bit 0 gives 554, the same column as bit 0 of the local switches.
            return FaultWindow::Place{290 + columnStep * (3 - k) + besideSprite, in ? 460 : 350};
        case 4:
            if (in && k == 0) return FaultWindow::Place{646, 318};
            if (in && k == 2) return FaultWindow::Place{618, 143};
            if (in && k == 3) return FaultWindow::Place{618, 63};
            if (!in && k == 3) return FaultWindow::Place{560, 70};
            // The other bits of this slave, among them the drive output, share the mark of the
            // drive itself.
            return FaultWindow::Place{560, 50};
        case 6:
            if (in && k == 1) return FaultWindow::Place{560, 300};
            if (in && k == 2) return FaultWindow::Place{560, 10};
            return FaultWindow::Place{714, 290};
        case 7:
            if (in && k == 0) return FaultWindow::Place{714, 310};
            if (in && k == 1) return FaultWindow::Place{656, 290};
            if (!in && k == 3) return FaultWindow::Place{656, 310};
            return FaultWindow::Place{656, 270};
        case 8:
            return FaultWindow::Place{618, in && k == 1 ? 280 : 264};
        case 9:
            // The three ranges stand 20 pixels apart at y = 342, 362 and 382; bit 3 has no line of
            // its own and shares the last one.
            return FaultWindow::Place{282, 342 + 20 * std::min(k, 2)};
        default:
            return std::nullopt;
        }
    }
    }
    return std::nullopt;
}

} // namespace

// The rows are taken from the target once, so a row number means the same signal for the life of
// this object. The table, the target and the shell are held by reference and must outlive it.
FaultWindow::FaultWindow(FaultTable& table, const Target& target, Shell& shell)
    : table_(table), target_(target), shell_(shell), signals_(faultableSignals(target)) {}

// True when the action ran to its end. Only a FaultError is turned into an error box; other
// exceptions pass on to the caller.
template <class Action> bool FaultWindow::guarded(Action&& action) {
    try {
        action();
        return true;
    } catch (const FaultError& e) {
        shell_.showError(e.message);
    }
    return false;
}

std::string FaultWindow::meaning(int row) const {
    const FaultSignal& s = signal(row);
    const std::string k = std::to_string(s.index);
    switch (s.kind) {
    case FaultSignal::LocalInput:
        return s.index == 8 ? "ElMag-Sensor (E1.0)" : "Swt" + k + " (E0." + k + ")";
    case FaultSignal::LocalOutput:
        if (s.index == 8) return "Lampe A1.0";
        if (s.index == 9) return "Auswerfer (A1.1)";
        return "Led" + k + " (A0." + k + ")";
    case FaultSignal::SlaveInput:
        return std::string(slaveBit(s.address, true, s.index)) + " (D" + k + ")";
    case FaultSignal::SlaveOutput:
        return std::string(slaveBit(s.address, false, s.index)) + " (D" + k + ")";
    case FaultSignal::SlaveChannel:
        return std::string(channelMeaning(s.address, s.index)) + " (Kanal " + k + ")";
    case FaultSignal::Slave:
        return slaveMeaning(s.address);
    case FaultSignal::BusPower:
        return "ASI-Spannung";
    case FaultSignal::Drive:
        return "Schlittenantrieb";
    case FaultSignal::Cylinder:
        return "Zylinder";
    }
    return {};
}

std::vector<std::string> FaultWindow::choices(int row) const {
    return choicesOf(signal(row));
}

int FaultWindow::chosen(int row) const {
    const Fault* f = table_.find(signal(row));
    if (f == nullptr) return 0;
    switch (f->kind) {
    case FaultKind::Stuck:
        // The reverse of faultOf: a bit stuck at 0 is choice 1 and one stuck at 1 is choice 2,
        // while a channel has the single choice "Wert".
        return isChannel(f->signal) ? 1 : f->value + 1;
    case FaultKind::Slow:
        return 2;
    default:
        return 1;
    }
}

std::string FaultWindow::value(int row) const {
    const Fault* f = table_.find(signal(row));
    return f && isChannel(f->signal) ? std::to_string(f->value) : std::string();
}

bool FaultWindow::choose(int row, int choice, const std::string& value) {
    const FaultSignal s = signal(row);
    // Zero or a negative choice clears the row, which counts as success even if the row had no
    // fault.
    if (choice <= 0) {
        table_.clear(s);
        return true;
    }
    // Refused without an error box. A bit has three texts, so its highest choice is 2.
    if (choice >= static_cast<int>(choicesOf(s).size())) return false;
    return guarded([&] {
        // For a channel this fault is replaced by the one parseFault makes of the signal's name
        // and the value, where an empty value counts as "0". If parsing raises FaultError, the set
        // below is not reached and the row keeps what it had.
        Fault f = faultOf(s, choice, 0);
        // The words a script would use, so a value is checked as everywhere else.
        if (isChannel(s)) f = parseFault({s.name(), value.empty() ? "0" : value}, target_);
        table_.set(f);
    });
}

void FaultWindow::clearAll() {
    // Clearing everything also ends the exercise: nothing is hidden, and the number, the tries and
    // the finds are gone from the display.
    table_.clearAll();
    hidden_ = false;
    drawn_ = false;
    tries_ = 0;
    found_.clear();
}

bool FaultWindow::save(const std::string& path) {
    return guarded([&] { writeFaultFile(path, table_.faults()); });
}

bool FaultWindow::load(const std::string& path, bool hidden) {
    return guarded([&] {
        // The file is read and the draw is made before the first member changes, so a file that
        // cannot be read leaves the current faults and the running exercise as they are.
        FaultFile file;
        try {
            file = readFaultFile(path, target_);
        } catch (const FaultError& e) {
            // Thrown out of the inner handler into guarded, which shows the text with this heading
            // above the reason.
            throw FaultError{"Die Störungsdatei kann nicht geladen werden:\n" + e.message};
        }
        // The draw uses the exercise number as it stands now, so setExercise has to come before
        // load to have an effect.
        table_.replace(file.draw(exercise));
        hidden_ = hidden;
        // Only a file that picks some of its faults has an exercise number worth showing;
        // exerciseText stays empty for the others.
        drawn_ = file.pick > 0;
        tries_ = 0;
        found_.clear();
    });
}

bool FaultWindow::setExercise(const std::string& text) {
    std::uint32_t n = 0;
    // At most six digits without a leading zero, which means 1 to 999999; "0", "007" and "1000000"
    // are refused. The refusal text names FaultFile::maxExercise, so that constant and the length
    // here must agree.
    bool ok = !text.empty() && text.size() <= 6 && text[0] != '0';
    for (char c : text) {
        if (c < '0' || c > '9') ok = false;
        // Runs for wrong characters and long texts too; the unsigned sum may wrap then, but it is
        // stored only when the text passed. "42" gives 4, then 4 * 10 + 2 = 42.
        n = n * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (!ok) {
        shell_.showError("Die Übungsnummer muss eine Zahl von 1 bis " +
                         std::to_string(FaultFile::maxExercise) + " sein, nicht \"" + text + "\"");
        return false;
    }
    exercise = n;
    return true;
}

std::string FaultWindow::summary() const {
    const std::size_t n = table_.size();
    if (n == 0) return "Keine Störung aktiv";
    if (n == 1) return "1 Störung aktiv";
    return std::to_string(n) + " Störungen aktiv";
}

std::string FaultWindow::exerciseText() const {
    return drawn_ ? "Übung " + std::to_string(exercise) : std::string();
}

std::string FaultWindow::diagnose(int row, int kind) {
    // Counted before the check, so wrong answers and repeated right ones add to the tries as well.
    ++tries_;
    const Fault* f = table_.find(signal(row));
    // A row without a fault is wrong for whatever kind is named.
    if (f == nullptr || kindOf(*f) != kind) return "falsch";
    // A set of the fault's words, so naming the same fault twice leaves the count of finds at one.
    found_.insert(f->words());
    return "richtig";
}

std::string FaultWindow::score() const {
    return "Versuche: " + std::to_string(tries_) + ", gefunden: " + std::to_string(found()) +
           " von " + std::to_string(table_.size());
}

void FaultWindow::resolve() {
    // Only the hiding ends; the faults stay active, and the tries and finds keep their counts.
    hidden_ = false;
}

std::vector<FaultWindow::Place> FaultWindow::markPlaces(const FaultSignal& signal,
                                                        const Target& target) {
    std::vector<Place> places;
    const auto add = [&](const FaultSignal& s) {
        if (auto p = placeOf(s)) places.push_back(*p);
    };
    // A single signal gives at most one place. It is marked even if its bit is not in use, since
    // the filter below is for the spread-out faults alone.
    if (signal.kind != FaultSignal::Slave && signal.kind != FaultSignal::BusPower) {
        add(signal);
        return places;
    }
    // A silent slave, or the whole bus without power: every signal that goes through it.
    for (const FaultSignal& s : faultableSignals(target)) {
        const bool onBus = s.kind == FaultSignal::SlaveInput ||
                           s.kind == FaultSignal::SlaveOutput ||
                           s.kind == FaultSignal::SlaveChannel;
        if (!onBus) continue;
        // A missing slave takes just the signals with its address, while lost bus power takes
        // those of every slave.
        if (signal.kind == FaultSignal::Slave && s.address != signal.address) continue;
        // Bits not in use are left out, as nothing on the panel belongs to them. Channels skip
        // this test because slaveBit has texts for bits only.
        if (s.kind != FaultSignal::SlaveChannel &&
            std::strcmp(slaveBit(s.address, s.kind == FaultSignal::SlaveInput, s.index), unused) ==
                0)
            continue;
        add(s);
    }
    return places;
}

void FaultWindow::paintMarks(Canvas& canvas) const {
    // Marks would give the answer of a hidden exercise away.
    if (hidden_) return;
    for (const Fault& f : table_.faults())
        for (const Place& p : markPlaces(f.signal, target_))
            canvas.text(p.x, p.y, "!", markFill, markInk);
}

void writeFaultFile(const std::string& path, const std::vector<Fault>& faults) {
    const std::string text = faultFileText(faults);
    const std::filesystem::path target(path);
    // The temporary file must be in the target's own folder, since a rename cannot cross file
    // systems. A bare file name has no parent path and uses the current folder.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::string temporary = (folder / ".stoer-XXXXXX").string();
    // mkstemp writes the name it chose over the X characters, so temporary holds the real name for
    // the rename and the unlinks.
    const int fd = ::mkstemp(temporary.data());
    // Takes the error number as an argument because close and unlink may change errno before the
    // text is made.
    const auto fail = [&](int error) {
        return FaultError{"Die Störungsdatei " + path +
                          " kann nicht geschrieben werden: " + std::strerror(error)};
    };
    if (fd < 0) throw fail(errno);
    ::fchmod(fd, 0644); // as an editor would make it, not the temporary's 0600
    std::size_t written = 0;
    while (written < text.size()) {
        // A write may take only part of the text, so each round goes on behind the bytes already
        // written, and an interrupted one is tried again.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            throw fail(error);
        }
        written += static_cast<std::size_t>(n);
    }
    // Closing can still report a failed write, and then the rename is skipped and the old file
    // stays. The rename replaces an existing file in one step, so readers see either the old text
    // or the whole new one.
    if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw fail(error);
    }
}

} // namespace zok
