/*
 * Stores unsaved program texts as pairs of files named after the process ID, the text in .awl and
 * the path of its program in .path. write() and remove() handle the pair of the running process,
 * while leftBehind() finds pairs whose process has ended, for discard() to delete after use. The
 * folder is the only state, so several running programs can share it without touching each other's
 * copies.
 */
#include "app/RecoveryStore.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/types.h>
#include <unistd.h>

#include "files/WholeFile.h"

namespace zok {

namespace fs = std::filesystem;

RecoveryStore::RecoveryStore(std::string folder) : folder_(std::move(folder)) {}

std::string RecoveryStore::defaultFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    fs::path base;
    // A relative XDG_STATE_HOME is ignored, as desktops ignore it.
    if (state != nullptr && *state == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home != nullptr && *home != '\0' ? home : "/tmp") / ".local" / "state";
    }
    return (base / "zoksim" / "recovery").string();
}

std::string RecoveryStore::ownName(const char* suffix) const {
    return (fs::path(folder_) / (std::to_string(::getpid()) + suffix)).string();
}

std::string RecoveryStore::write(const std::string& text, const std::string& original) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return ec.message();
    // The path first: a copy is offered only once its text is there whole.
    if (std::string reason = writeWholeFile(ownName(".path"), original); !reason.empty())
        return reason;
    return writeWholeFile(ownName(".awl"), text);
}

void RecoveryStore::remove() {
    std::error_code ec;
    // The text goes first: leftBehind() looks for .awl files, so a path file left alone is never
    // offered.
    fs::remove(ownName(".awl"), ec);
    fs::remove(ownName(".path"), ec);
}

std::vector<RecoveryStore::Copy> RecoveryStore::leftBehind() const {
    std::vector<Copy> copies;
    std::error_code ec;
    // A folder that is missing or unreadable sets ec and ends the loop; copies found up to then
    // are still returned.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".awl") continue;
        const std::string stem = file.stem().string();
        char* rest = nullptr;
        const long pid = std::strtol(stem.c_str(), &rest, 10);
        // Only a whole positive number counts as a process ID: "4711.awl" passes, "4711x.awl" is
        // skipped.
        if (stem.empty() || *rest != '\0' || pid <= 0) continue;
        // Still running (this program in another window, or ourselves): not left behind.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
            continue;
        std::string reason;
        std::optional<std::string> text = readWholeFile(file.string(), reason);
        if (!text) continue;
        Copy copy;
        copy.textFile = file.string();
        fs::path pathFile = file;
        pathFile.replace_extension(".path");
        // Without a readable path file the copy counts as a new program.
        copy.original = readWholeFile(pathFile.string(), reason).value_or("");
        copy.text = std::move(*text);
        std::error_code timeError;
        const auto time = fs::last_write_time(file, timeError);
        if (!timeError)
            copy.modified =
                std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
        copies.push_back(std::move(copy));
    }
    std::sort(copies.begin(), copies.end(),
              [](const Copy& a, const Copy& b) { return a.modified > b.modified; });
    return copies;
}

void RecoveryStore::discard(const Copy& copy) {
    std::error_code ec;
    fs::path file = copy.textFile;
    fs::remove(file, ec);
    file.replace_extension(".path");
    fs::remove(file, ec);
}

} // namespace zok
