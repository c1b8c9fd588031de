/*
 * Passes program texts through a one-place slot to a worker thread that turns them into marks.
 * check() overwrites the slot and wakes run(), which moves the text out, builds the marks without
 * holding mutex_ and stores them for take(). The lock is free again before ready_ runs, so the
 * callback may call take() itself.
 */
#include "app/ProgramChecker.h"

#include <utility>

#include "edit/ProgramDocument.h"

namespace zok {

// thread_ is declared last in the class, so run() finds the other members already constructed.
ProgramChecker::ProgramChecker(std::function<void()> ready)
    : ready_(std::move(ready)), thread_([this] { run(); }) {}

ProgramChecker::~ProgramChecker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // A check under way is finished first and may still call ready_, so whatever ready_ uses must
    // outlive this join.
    thread_.join();
}

void ProgramChecker::check(std::string bytes, TextEncoding encoding, std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(bytes);
        encoding_ = encoding;
        pendingGeneration_ = generation;
    }
    wake_.notify_all();
}

std::optional<ProgramChecker::Result> ProgramChecker::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(result_, std::nullopt);
}

void ProgramChecker::run() {
    for (;;) {
        std::string text;
        TextEncoding encoding = TextEncoding::Utf8;
        std::uint64_t generation = 0;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || pending_.has_value(); });
            if (stop_) return;
            text = std::move(*pending_);
            pending_.reset();
            encoding = encoding_;
            generation = pendingGeneration_;
        }
        Result result;
        result.generation = generation;
        {
            const edit::ProgramDocument document(std::move(text));
            result.marks = editorMarks(document, encoding);
        }
        {
            std::lock_guard lock(mutex_);
            if (pending_) continue; // overtaken: the newer text is checked at once
            result_ = std::move(result);
        }
        if (ready_) ready_();
    }
}

} // namespace zok
