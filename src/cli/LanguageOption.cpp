/*
 * Takes the language option off the front of the argument list, so that what remains starts at the
 * command word.
 */
#include "cli/LanguageOption.h"

#include <cstdio>

namespace zok::cli {

bool readLanguageOption(std::vector<std::string>& args, Language& language) {
    if (args.empty()) return true;
    std::string value;
    std::size_t taken = 0;
    if (args[0] == "--lang") {
        if (args.size() < 2) {
            std::fputs("zoksim-cli: --lang takes de or en\n", stderr);
            return false;
        }
        value = args[1];
        taken = 2;
    } else if (args[0].rfind("--lang=", 0) == 0) {
        // Skips the seven characters of "--lang=", so "--lang=en" gives "en" and a bare "--lang="
        // is refused below.
        value = args[0].substr(7);
        taken = 1;
    } else {
        return true;
    }
    // Only the two codes: a locale's spelling belongs to the language server's client.
    if (value != "de" && value != "en") {
        std::fprintf(stderr, "zoksim-cli: --lang takes de or en, not '%s'\n", value.c_str());
        return false;
    }
    // Dereferenced unchecked: only "de" and "en" get here.
    language = *languageNamed(value);
    args.erase(args.begin(), args.begin() + static_cast<long>(taken));
    return true;
}

} // namespace zok::cli
