#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zok::cli {

// A file without a name that holds the part of an output that grows as a run goes (a trace's
// rows, a picture's texts), so that memory does not grow with it; at the end it is read back
// behind a header that only the end knows. It lies beside the output when the folder allows
// (a temporary folder may be memory), else in the temporary folder, and vanishes with the
// process however that ends. What fits its buffer never leaves memory.
class SpoolFile {
public:
    explicit SpoolFile(const std::string& target);
    ~SpoolFile();
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    void write(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= bufferSize) flush();
    }
    void write(char c) {
        buffer_ += c;
        if (buffer_.size() >= bufferSize) flush();
    }
    // 0, or the errno of the first write that failed (later writes are dropped).
    int error() const noexcept { return error_; }

    // Hands everything written, in pieces, to PUT (which returns 0 or an errno); returns the
    // first error, of the spool or of PUT.
    int readBack(const std::function<int(std::string_view)>& put);

private:
    static constexpr std::size_t bufferSize = std::size_t{1} << 16;
    void flush();

    std::string target_;
    int fd_ = -1;
    int error_ = 0;
    std::string buffer_;
};

// Writes to a file descriptor through a buffer of its own, so that a file of any length costs
// little memory and few system calls.
class BufferedOutput {
public:
    explicit BufferedOutput(int fd) : fd_(fd) {}
    void put(std::string_view text) {
        buffer_.append(text);
        if (buffer_.size() >= std::size_t{1} << 16) flush();
    }
    // 0, or the errno of the first write that failed.
    int flush();

private:
    int fd_;
    int error_ = 0;
    std::string buffer_;
};

} // namespace zok::cli
