#pragma once
#include <cstdio>
#include <string>

namespace zok {

// A byte source for the scanner.
class Reader {
public:
    virtual ~Reader() = default;
    // The next input byte as 0..255, or -1 at the end of the input.
    virtual int get() = 0;
};

// Reads a program file as bytes; drops a carriage return that comes right before a line feed,
// so that CR LF files read as they do in text mode elsewhere.
class FRead : public Reader {
public:
    // Raises "File <path> not found" when the file cannot be opened for reading.
    explicit FRead(const std::string& path);
    ~FRead() override;
    FRead(const FRead&) = delete;
    FRead& operator=(const FRead&) = delete;
    // Raises when the file cannot be read any further; a silent end would truncate the program.
    int get() override;

private:
    std::FILE* file = nullptr;
};

// Reads bytes from memory exactly as they stand (tests, fuzzing, texts handed over in memory).
class StringRead : public Reader {
public:
    explicit StringRead(std::string text) : text_(std::move(text)) {}
    int get() override {
        return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1;
    }

private:
    std::string text_;
    std::size_t pos_ = 0;
};

} // namespace zok
