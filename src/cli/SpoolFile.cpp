#include "cli/SpoolFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/OutputFile.h"

namespace zok::cli {

namespace {

int openUnnamed(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    // A device's folder (/dev) may hold its files in memory.
    struct stat st {};
    const bool beside = target != "-" && (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode));
    int fd = beside ? ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600) : -1;
    if (fd >= 0) return fd;
    // Devices, standard output, folders that take no unnamed files: the temporary folder.
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return -1;
    fd = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
}

} // namespace

SpoolFile::SpoolFile(const std::string& target) : target_(target) {
    buffer_.reserve(bufferSize + 4096);
}

SpoolFile::~SpoolFile() {
    if (fd_ >= 0) ::close(fd_);
}

void SpoolFile::flush() {
    // The file is made only when the buffer overflows: most traces never need one.
    if (fd_ < 0 && error_ == 0) {
        errno = 0;
        fd_ = openUnnamed(target_);
        if (fd_ < 0) error_ = errno != 0 ? errno : EIO;
    }
    if (error_ == 0) error_ = writeAll(fd_, buffer_);
    buffer_.clear();
}

int SpoolFile::readBack(const std::function<int(std::string_view)>& put) {
    if (fd_ < 0 && error_ == 0) return buffer_.empty() ? 0 : put(buffer_);
    flush();
    if (error_ != 0) return error_;
    std::string piece(bufferSize, '\0');
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd_, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (const int e = put(std::string_view(piece.data(), static_cast<std::size_t>(n))))
            return e;
        at += n;
    }
}

int BufferedOutput::flush() {
    if (error_ == 0) error_ = writeAll(fd_, buffer_);
    buffer_.clear();
    return error_;
}

} // namespace zok::cli
