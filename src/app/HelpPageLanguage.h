#pragma once
#include <string>

#include "app/CommandTable.h"
#include "core/Language.h"

namespace zok {

// Where a page of the menu "Hilfe" is in LANGUAGE, relative to docs/: the German pages stand in
// docs/de/ under the same file names, the English ones in docs/. A page written in one
// language only (the zoksim-cli reference) is that page in both.
std::string helpPageFile(const HelpPage& page, Language language);

} // namespace zok
