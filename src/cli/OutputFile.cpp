#include "cli/OutputFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Commands.h"

namespace zok::cli {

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

// Why standard output first failed; stdio forgets it after the failed flush.
int stdoutError = 0;

std::string stdoutFailure(int error) {
    return std::string("zoksim-cli: cannot write standard output: ") + std::strerror(error);
}

std::string failure(const std::string& path, int error) {
    return "zoksim-cli: cannot write '" + path + "': " + std::strerror(error);
}

// Devices and pipes (/dev/null, /dev/stdout, a FIFO) cannot be replaced by a rename, and must
// not be: they are written in place.
std::string writeInPlace(const std::string& path, const std::function<int(int)>& produce) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return failure(path, errno);
    int error = 0;
    try {
        error = produce(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    return error == 0 ? std::string() : failure(path, error);
}

} // namespace

std::string writeOutputFile(const std::string& path, std::string_view content) {
    if (path == "-") {
        const bool written =
            std::fwrite(content.data(), 1, content.size(), stdout) == content.size() &&
            std::fflush(stdout) == 0;
        if (written) return {};
        // Reported here, so not once more at the exit.
        const int error = errno != 0 ? errno : EIO;
        std::clearerr(stdout);
        return stdoutFailure(error);
    }
    return writeOutputFileBy(path, [content](int fd) { return writeAll(fd, content); });
}

std::string writeOutputFileBy(const std::string& path, const std::function<int(int fd)>& produce) {
    if (path == "-") {
        // After what stdio holds, so that the output stays in order.
        errno = 0;
        if (std::fflush(stdout) != 0) {
            const int error = errno != 0 ? errno : EIO;
            std::clearerr(stdout);
            return stdoutFailure(error);
        }
        const int error = produce(STDOUT_FILENO);
        return error == 0 ? std::string() : stdoutFailure(error);
    }

    struct stat link {};
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) return writeInPlace(path, produce);

    // A link to a file stays a link: the file it names is the one replaced.
    std::string real = path;
    if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char buffer[PATH_MAX];
        if (::realpath(path.c_str(), buffer) == nullptr) return failure(path, errno);
        real = buffer;
    }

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
        if (fd < 0 && (errno != EEXIST || attempt == 100)) return failure(path, errno);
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
    // An existing file keeps its permissions.
    if (error == 0 && exists && ::fchmod(fd, target.st_mode & 0777) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), real.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        return failure(path, error);
    }
    return {};
}

void flushOutput(std::FILE* out) {
    if (std::fflush(out) != 0 && out == stdout && stdoutError == 0) stdoutError = errno;
}

int finishStandardOutput(int code) {
    const bool lost = std::ferror(stdout) != 0;
    std::clearerr(stdout);
    errno = 0;
    int error = std::fflush(stdout) != 0 ? errno : 0;
    if (error == 0 && lost) error = stdoutError != 0 ? stdoutError : EIO;
    // A closed standard output that was never written to is no loss.
    if (std::fclose(stdout) != 0 && error == 0 && errno != EBADF) error = errno;
    if (error == 0) return code;
    std::fprintf(stderr, "%s\n", stdoutFailure(error).c_str());
    return BadUsage;
}

} // namespace zok::cli
