/*
 * Puts the error box text together line by line, leaving out the place or the hint when there is
 * none.
 */
#include "app/ErrorBoxText.h"

#include "core/MessageHints.h"

namespace zok {

std::string errorBoxText(const std::string& message, const std::optional<ErrorPlace>& place,
                         Language language) {
    std::string text = message;
    if (place) text += "\n" + describePlace(*place, language);
    if (const char* hint = messageHint(message, language)) text += std::string("\n") + hint;
    return text;
}

} // namespace zok
