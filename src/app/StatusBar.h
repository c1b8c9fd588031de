#pragma once
#include <cstdint>
#include <string>

namespace zok {

enum class RunState { Run, Stop, Error };

// The texts of the status bar below the panel, left to right.
struct StatusTexts {
    std::string file;     // the loaded program's file name, or "Kein Programm"
    std::string state;    // "RUN", "STOP", "FEHLER"
    std::string clock;    // "Automatisch 1:N" or "Manuell T ms"
    std::string rate;     // "N Zyklen/s"
    std::string scanTime; // "Zykluszeit N,N µs"
    std::string forced;   // "Forciert: N"
    friend bool operator==(const StatusTexts&, const StatusTexts&) = default;
};

// What the run looks like at one moment.
struct RunSnapshot {
    std::string programPath; // empty while no program is loaded
    RunState state = RunState::Stop;
    int manualClock = -1;
    std::uint32_t slowdown = 1;
    std::uint64_t scans = 0;         // completed since start
    std::int64_t lastScanNanos = -1; // -1 until one was timed
    int forced = 0;
};

// Turns snapshots into the bar's texts. The scan rate is counted over at least a quarter of
// a second, so a refresh after a command does not show a rate from a few scans.
class StatusBar {
public:
    // nowMicros: a steady clock's microseconds.
    StatusTexts texts(const RunSnapshot& run, std::int64_t nowMicros);

    static constexpr std::int64_t rateWindowMicros = 250'000;

private:
    bool sampled_ = false;
    std::uint64_t sampleScans_ = 0;
    std::int64_t sampleMicros_ = 0;
    std::int64_t rate_ = 0;
};

} // namespace zok
