#pragma once
#include <string>
#include <string_view>

namespace zok {

// Appends TEXT as XML character data (or, with inAttribute, as a quoted attribute's value):
// markup characters escaped, and everything XML 1.0 cannot hold replaced by U+FFFD — bytes
// that are not UTF-8 (lone surrogates among them), control characters other than tab, line
// feed and carriage return, U+FFFE and U+FFFF. CI servers and browsers refuse a whole file
// for one such character.
void appendXmlText(std::string& out, std::string_view text, bool inAttribute = false);

// The same as a new string.
std::string xmlText(std::string_view text, bool inAttribute);

} // namespace zok
