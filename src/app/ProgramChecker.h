#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ProgramEditor.h"

namespace zok {

// Checks program texts on a thread of its own, so that typing never waits for a check: the
// newest text asked for is checked, texts overtaken meanwhile are skipped. `ready` is called
// on the checking thread when a result waits; the window then takes it on its own thread.
class ProgramChecker {
public:
    explicit ProgramChecker(std::function<void()> ready);
    ~ProgramChecker();
    ProgramChecker(const ProgramChecker&) = delete;
    ProgramChecker& operator=(const ProgramChecker&) = delete;

    struct Result {
        std::uint64_t generation = 0;
        std::vector<EditorMark> marks;
    };
    // The bytes as the loader reads them; `generation` names the text.
    void check(std::string bytes, TextEncoding encoding, std::uint64_t generation);
    // The newest result, once.
    std::optional<Result> take();

private:
    void run();

    std::function<void()> ready_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::optional<std::string> pending_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::uint64_t pendingGeneration_ = 0;
    std::optional<Result> result_;
    std::thread thread_;
};

} // namespace zok
