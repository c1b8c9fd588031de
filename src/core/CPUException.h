#pragma once
#include <optional>
#include <string>

#include "core/ErrorPlace.h"

namespace zok {

// The system's single error type: it carries only the text to show, already translated.
class CPUException {
public:
    explicit CPUException(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }

    // The instruction that raised the error during a scan, if one did. The scan settles the
    // place once, at the innermost instruction; an error raised outside any instruction is
    // settled with none, so a subroutine call around it does not claim it.
    const std::optional<ErrorPlace>& place() const noexcept { return place_; }
    bool placeSettled() const noexcept { return settled_; }
    void settlePlace(std::optional<ErrorPlace> place) {
        place_ = std::move(place);
        settled_ = true;
    }

private:
    std::string message_;
    std::optional<ErrorPlace> place_;
    bool settled_ = false;
};

// The message catalog: the German text for an English key, or the key itself.
// A null key yields null.
const char* translate(const char* key);

// The usual way to raise: translate the key, then throw.
[[noreturn]] void raise(const char* key);

// As raise, for errors that belong to no instruction (a missing label at a block's end).
[[noreturn]] void raiseWithoutPlace(const char* key);

// Translates a format key ("Parse-error(%d):%s") and fills it in.
std::string formatMessage(const char* formatKey, int number, const std::string& text);

} // namespace zok
