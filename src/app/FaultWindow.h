#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "sim/FaultTable.h"

namespace zok {

class Canvas;
class Shell;
class Target;

// The window "Störungen" without a toolkit: one row per signal, slave and drive with its fault,
// the fault files, the hidden exercises with their diagnosis, and the red marks on the panel.
// It belongs to the main window and lives on while the window is closed, so a hidden exercise
// keeps its tries. A refusal shows its text in the error box and changes nothing.
class FaultWindow {
public:
    FaultWindow(FaultTable& table, const Target& target, Shell& shell);

    // The rows: every signal that can carry a fault.
    int rows() const noexcept { return static_cast<int>(signals_.size()); }
    const FaultSignal& signal(int row) const { return signals_.at(static_cast<std::size_t>(row)); }
    // The signal's name in the script's words and what it is on the panel.
    std::string name(int row) const { return signal(row).name(); }
    std::string meaning(int row) const;

    // The faults a row can take, "—" (none) first; a channel's "Wert" takes a value.
    std::vector<std::string> choices(int row) const;
    // The row's choice now (0 without a fault) and, for a stuck channel, its value.
    int chosen(int row) const;
    std::string value(int row) const;
    // Sets the row's fault (choice 0 clears it); a channel's value is a whole number.
    bool choose(int row, int choice, const std::string& value = "");
    void clearRow(int row) { choose(row, 0); }
    void clearAll();

    // Writes the faults set as a fault file, whole or not at all.
    bool save(const std::string& path);
    // Sets the faults of exercise `exercise` of the file (replacing all), hidden or not.
    bool load(const std::string& path, bool hidden);
    bool setExercise(const std::string& text);
    std::uint32_t exercise = 1;

    // Hidden: no marks, no rows, only the summary and the diagnosis.
    bool hidden() const noexcept { return hidden_; }
    // "1 Störung aktiv", "3 Störungen aktiv", "Keine Störung aktiv".
    std::string summary() const;
    // "Übung N" after a file with `random` was loaded, else "".
    std::string exerciseText() const;

    // The kinds a learner can name.
    static constexpr const char* kinds[] = {"0-Signal (hängt bei 0)",
                                            "1-Signal (hängt bei 1)",
                                            "Analogwert hängt",
                                            "Slave fehlt",
                                            "Spannung ausgefallen",
                                            "blockiert",
                                            "langsam"};
    static constexpr int kindCount = 7;
    // "richtig" when a fault of that kind sits on the row's signal, else "falsch".
    std::string diagnose(int row, int kind);
    int tries() const noexcept { return tries_; }
    int found() const noexcept { return static_cast<int>(found_.size()); }
    // "Versuche: T, gefunden: F von N".
    std::string score() const;
    // Shows every fault: the rows and the marks come back.
    void resolve();

    // The red marks beside every faulted signal on the panel (none while hidden).
    void paintMarks(Canvas& canvas) const;
    struct Place {
        int x, y;
    };
    // Where a signal's mark stands; none for a signal the panel does not show.
    static std::vector<Place> markPlaces(const FaultSignal& signal, const Target& target);

private:
    template <class Action> bool guarded(Action&& action);

    FaultTable& table_;
    const Target& target_;
    Shell& shell_;
    std::vector<FaultSignal> signals_;
    bool hidden_ = false;
    bool drawn_ = false;
    int tries_ = 0;
    std::set<std::string> found_; // the words of the faults named right
};

// Writes the file whole or not at all: a temporary file beside it, then a rename. Raises
// FaultError with the system's reason.
void writeFaultFile(const std::string& path, const std::vector<Fault>& faults);

} // namespace zok
