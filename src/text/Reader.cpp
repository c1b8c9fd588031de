#include "text/Reader.h"

#include <sys/stat.h>

#include "core/CPUException.h"

namespace zok {

namespace {

[[noreturn]] void notFound(const std::string& path) {
    // Shown as it stands: the text has no catalog entry and carries the path.
    throw CPUException("File " + path + " not found\n");
}

} // namespace

FRead::FRead(const std::string& path) {
    file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) notFound(path);
    // A folder opens here but can never be read; treat it as the missing file it is to the user.
    struct stat info {};
    if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
        std::fclose(file);
        file = nullptr;
        notFound(path);
    }
}

FRead::~FRead() {
    if (file != nullptr) std::fclose(file);
}

int FRead::get() {
    int c = std::getc(file);
    if (c == '\r') {
        const int following = std::getc(file);
        if (following == '\n') return '\n';
        if (following != EOF) std::ungetc(following, file);
    }
    if (c == EOF && std::ferror(file)) zok::raise("input in flex scanner failed");
    return c == EOF ? -1 : c;
}

} // namespace zok
