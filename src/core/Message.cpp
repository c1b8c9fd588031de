#include "core/Message.h"

#include "core/CPUException.h"

namespace zok {

Message Message::asIs(std::string text) {
    Message m(std::move(text));
    m.asIs_ = true;
    return m;
}

Message& Message::fill(Message part) {
    parts_.push_back(std::move(part));
    return *this;
}

Message& Message::fill(int number) {
    return fill(asIs(std::to_string(number)));
}

std::string Message::text(Language language) const {
    if (asIs_) return key_;
    const char* format = translate(key_.c_str(), language);
    // A key raised without parts is shown as its text stands, '%' and all.
    if (parts_.empty()) return format;
    std::string out;
    std::size_t next = 0;
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 's')) {
            // Filled by hand rather than through printf: a part may itself contain '%'.
            if (next < parts_.size()) out += parts_[next++].text(language);
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

} // namespace zok
