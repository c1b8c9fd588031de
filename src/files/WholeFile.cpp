#include "files/WholeFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zok {

int writeAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

namespace {

int writeInPlace(const std::string& path, const std::function<int(int)>& produce) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    try {
        error = produce(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

} // namespace

int followLinks(const std::string& path, std::string& real, struct stat& info, bool& exists) {
    real = path;
    exists = false;
    // As many links as the kernel itself follows before it calls a chain a loop.
    for (int links = 0;; ++links) {
        if (::lstat(real.c_str(), &info) != 0) {
            if (errno != ENOENT) return errno;
            return 0;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return 0;
        }
        if (links == 40) return ELOOP;
        // A link's size may read 0 (in /proc) or change under us: the longest a path can be.
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(real.c_str(), target.data(), target.size());
        if (n < 0) return errno;
        if (static_cast<std::size_t>(n) == target.size()) return ENAMETOOLONG;
        target.resize(static_cast<std::size_t>(n));
        if (target.empty() || target[0] != '/') {
            const std::size_t slash = real.rfind('/');
            if (slash != std::string::npos) target = real.substr(0, slash + 1) + target;
        }
        real = std::move(target);
    }
}

int writeWholeFileBy(const std::string& path, const std::function<int(int fd)>& produce) {
    std::string real;
    struct stat target {};
    bool exists = false;
    if (const int error = followLinks(path, real, target, exists); error != 0) return error;
    if (exists && !S_ISREG(target.st_mode)) return writeInPlace(path, produce);

    const std::size_t slash = real.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : real.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? real : real.substr(slash + 1);
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        temp = folder + "." + name + ".tmp" + std::to_string(::getpid()) + "-" +
               std::to_string(attempt);
        // 0666 under the umask, as a file written directly would get.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return errno;
    }
    int error = 0;
    try {
        error = produce(fd);
    } catch (...) {
        // Out of memory while drawing: no half file left behind, the old one as it was.
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // An existing file keeps its permissions; set-id bits not, as a write in place drops them.
    if (error == 0 && exists && ::fchmod(fd, target.st_mode & 0777) != 0) error = errno;
    // On the disk before the rename: a crash leaves the old file or the new one, never an empty.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), real.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(temp.c_str());
    return error;
}

std::string writeWholeFile(const std::string& path, std::string_view bytes) {
    const int error = writeWholeFileBy(path, [bytes](int fd) { return writeAll(fd, bytes); });
    return error == 0 ? std::string() : std::strerror(error);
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
