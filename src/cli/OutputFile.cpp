#include "cli/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "cli/Commands.h"

namespace zok::cli {

namespace {

// Why standard output first failed; stdio forgets it after the failed flush.
int stdoutError = 0;

std::string stdoutFailure(int error) {
    return std::string("zoksim-cli: cannot write standard output: ") + std::strerror(error);
}

std::string failure(const std::string& path, int error) {
    return "zoksim-cli: cannot write '" + path + "': " + std::strerror(error);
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

    if (const int error = writeWholeFileBy(path, produce); error != 0) return failure(path, error);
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
