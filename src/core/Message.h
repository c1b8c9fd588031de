#pragma once
#include <string>
#include <vector>

#include "core/Language.h"

namespace zok {

// A message as the system raises it: a catalog key and the parts that fill its %d and %s, in
// order. The text is made only when it is shown, in the language of whoever shows it, so one
// error reads the same in every front end of that language.
class Message {
public:
    Message() = default;
    Message(const char* key) : key_(key ? key : "") {} // NOLINT: a key is a message
    explicit Message(std::string key) : key_(std::move(key)) {}

    // A text of its own (a path, the character that fit no token): never looked up.
    static Message asIs(std::string text);

    // The next %d or %s of the key's text.
    Message& fill(Message part);
    Message& fill(int number);

    const std::string& key() const noexcept { return key_; }
    std::string text(Language language) const;

private:
    std::string key_;
    bool asIs_ = false;
    std::vector<Message> parts_;
};

} // namespace zok
