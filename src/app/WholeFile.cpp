/*
 * Replaces or reads a whole file with plain POSIX calls. A write first follows symbolic links to
 * the real name, then fills a new temporary file in the same folder, and a final rename puts it in
 * place. From the first write on, the steps share one error code: once it is set, the later steps
 * are skipped, the temporary file is removed and the code is returned as text.
 */
#include "app/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zok {

namespace {

// write() may take fewer bytes than offered, so the rest is offered again until none is left; with
// no bytes at all it returns 0 at once.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// The name a write lands on: a link's target, a chain of them too.
int followLinks(const std::string& path, std::string& real, struct stat& info, bool& exists) {
    real = path;
    exists = false;
    for (int links = 0;; ++links) {
        // A missing name is no error: exists stays false and the caller creates the file, also
        // where a link points at nothing yet.
        if (::lstat(real.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return 0;
        }
        if (links == 40) return ELOOP;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(real.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: /a/b pointing at c/d becomes
        // /a/c/d.
        if (target.empty() || target[0] != '/') {
            const std::size_t slash = real.rfind('/');
            if (slash != std::string::npos) target = real.substr(0, slash + 1) + target;
        }
        real = std::move(target);
    }
}

} // namespace

std::string writeWholeFile(const std::string& path, std::string_view bytes) {
    std::string real;
    struct stat info {};
    bool exists = false;
    if (const int error = followLinks(path, real, info, exists); error != 0)
        return std::strerror(error);
    if (exists && !S_ISREG(info.st_mode)) return std::strerror(EISDIR);
    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : real.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" +
               std::to_string(attempt);
        // O_EXCL refuses a name that is already there, so a leftover temporary file is passed over
        // and the next number tried.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return std::strerror(errno);
    }
    int error = writeAll(fd, bytes);
    // open() applied the umask, so the old file's bits are set here: under umask 022 the new file
    // has 0644, even if the old one had 0664 or 0600.
    if (error == 0 && exists && ::fchmod(fd, info.st_mode & 07777) != 0) error = errno;
    // On the disk before the rename: a crash leaves the old file or the new one, never an empty.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), real.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return std::strerror(error);
    }
    return {};
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Taken before close(), which may change errno.
            reason = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace zok
