#include "app/HelpPageLanguage.h"

#include <string_view>

namespace zok {

namespace {

// The learner's pages, written again in German for German readers.
constexpr std::string_view germanPages[] = {"tutorial.md", "instructions.md", "plant.md",
                                            "editors.md"};

} // namespace

std::string helpPageFile(const HelpPage& page, Language language) {
    if (language == Language::German)
        for (std::string_view german : germanPages)
            if (german == page.file) return "de/" + std::string(page.file);
    return page.file;
}

} // namespace zok
