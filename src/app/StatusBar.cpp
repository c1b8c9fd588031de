/*
 * Turns a snapshot of the run into the German texts of the status bar. All of them depend on the
 * snapshot alone except the scan rate, which StatusBar derives from an earlier sample kept between
 * calls.
 */
#include "app/StatusBar.h"

#include <cstdio>

namespace zok {

namespace {

std::string fileName(const std::string& path) {
    if (path.empty()) return "Kein Programm";
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* stateText(RunState state) {
    // Without a default label, compilers can warn when a new RunState is not handled here.
    switch (state) {
    case RunState::Run:
        return "RUN";
    case RunState::Error:
        return "FEHLER";
    case RunState::Stop:
        break;
    }
    return "STOP";
}

} // namespace

StatusTexts StatusBar::texts(const RunSnapshot& run, std::int64_t nowMicros) {
    // The first call has nothing to compare with, so it only takes a sample and the rate reads 0
    // until a full window has passed.
    if (!sampled_) {
        sampled_ = true;
        sampleScans_ = run.scans;
        sampleMicros_ = nowMicros;
    } else if (nowMicros - sampleMicros_ >= rateWindowMicros) {
        // 500 scans in 250,000 µs give 2000 per second. Between windows the previous rate stays in
        // place.
        rate_ = static_cast<std::int64_t>(run.scans - sampleScans_) * 1'000'000 /
                (nowMicros - sampleMicros_);
        sampleScans_ = run.scans;
        sampleMicros_ = nowMicros;
    }

    StatusTexts t;
    t.file = fileName(run.programPath);
    t.state = stateText(run.state);
    t.clock = run.manualClock == -1 ? "Automatisch 1:" + std::to_string(run.slowdown)
                                    : "Manuell " + std::to_string(run.manualClock) + " ms";
    t.rate = std::to_string(rate_) + " Zyklen/s";
    if (run.lastScanNanos < 0) {
        t.scanTime = "Zykluszeit - µs";
    } else {
        // Tenths of a microsecond, rounded, with the German decimal comma.
        std::int64_t tenths = (run.lastScanNanos + 50) / 100;
        // 12,350 ns become 124 tenths and show as "12,4".
        t.scanTime =
            "Zykluszeit " + std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " µs";
    }
    t.forced = "Forciert: " + std::to_string(run.forced);
    return t;
}

} // namespace zok
