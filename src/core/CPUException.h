#pragma once
#include <string>

namespace zok {

// The system's single error type: it carries only the text to show, already translated.
class CPUException {
public:
    explicit CPUException(std::string message) : message_(std::move(message)) {}
    const std::string& message() const noexcept { return message_; }

private:
    std::string message_;
};

// The message catalog: the German text for an English key, or the key itself.
// A null key yields null.
const char* translate(const char* key);

// The usual way to raise: translate the key, then throw.
[[noreturn]] void raise(const char* key);

// Translates a format key ("Parse-error(%d):%s") and fills it in.
std::string formatMessage(const char* formatKey, int number, const std::string& text);

} // namespace zok
