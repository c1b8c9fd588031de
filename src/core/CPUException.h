#pragma once
#include <optional>
#include <string>

#include "core/ErrorPlace.h"
#include "core/Language.h"
#include "core/Message.h"

namespace zok {

// The system's single error type. It carries the message as raised (key and parts) and its
// German text, which is what the system shows unless a front end was asked for English.
class CPUException {
public:
    // A text of its own, shown as it stands in every language.
    explicit CPUException(std::string message)
        : raised_(Message::asIs(message)), message_(std::move(message)) {}
    explicit CPUException(const char* message) : CPUException(std::string(message)) {}
    explicit CPUException(Message message)
        : raised_(std::move(message)), message_(raised_.text(Language::German)) {}

    const std::string& message() const noexcept { return message_; }
    std::string message(Language language) const {
        return language == Language::German ? message_ : raised_.text(language);
    }
    const Message& raised() const noexcept { return raised_; }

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
    Message raised_;
    std::string message_;
    std::optional<ErrorPlace> place_;
    bool settled_ = false;
};

// The message catalog: the German text for an English key, or the key itself.
// A null key yields null.
const char* translate(const char* key);
// The same in either language: the English text is the catalog's too, not the key.
const char* translate(const char* key, Language language);

// One entry of the catalog, for the tests that hold every key to both texts.
struct CatalogEntry {
    const char* key;
    const char* german;
    const char* english;
};
const CatalogEntry* catalogBegin();
const CatalogEntry* catalogEnd();

// The usual way to raise: translate the key, then throw.
[[noreturn]] void raise(const char* key);

// As raise, for errors that belong to no instruction (a missing label at a block's end).
[[noreturn]] void raiseWithoutPlace(const char* key);

// Translates a format key ("Parse-error(%d):%s") and fills it in, in German.
std::string formatMessage(const char* formatKey, int number, const std::string& text);

} // namespace zok
