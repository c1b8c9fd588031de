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

    // A link stays a link: the file it names is the one replaced, or created when it does not
    // exist yet. A loop is reported, never replaced by a plain file.
    std::string real;
    struct stat target {};
    bool exists = false;
    if (const int error = followLinks(path, real, target, exists); error != 0)
        return failure(path, error);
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

namespace {

// Standard output's writes go through here, so that the reason of a failed one is kept: stdio
// forgets it, and a write inside printf is flushed where no one looks at errno.
ssize_t writeStandardOutput(void*, const char* data, std::size_t size) {
    const int error = writeAll(STDOUT_FILENO, std::string_view(data, size));
    if (error == 0) return static_cast<ssize_t>(size);
    if (stdoutError == 0) stdoutError = error;
    errno = error;
    return -1;
}

int closeStandardOutput(void*) {
    return ::close(STDOUT_FILENO);
}

} // namespace

void keepStandardOutputReasons() {
    cookie_io_functions_t io{};
    io.write = writeStandardOutput;
    io.close = closeStandardOutput;
    std::FILE* stream = ::fopencookie(nullptr, "w", io);
    if (stream == nullptr) return;
    // Buffered as stdio buffers a terminal or a file.
    std::setvbuf(stream, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    std::fflush(stdout);
    // The C library lets a program set its standard streams.
    stdout = stream;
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
