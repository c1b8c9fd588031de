#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace zok {

// A byte source for the scanner.
class Reader {
public:
    virtual ~Reader() = default;
    // Fills up to max bytes; returns the count, 0 at the end.
    virtual int read(char* buffer, int max) = 0;
};

class CPUException;

// Reads a program file; drops a carriage return that comes right before a line feed.
class FRead : public Reader {
public:
    // Raises "File not found" when the file cannot be opened.
    explicit FRead(const std::string& path);
    ~FRead() override;
    int read(char* buffer, int max) override;

private:
    std::FILE* file_ = nullptr;
    int pending_ = -1;
};

// Reads from memory (tests, fuzzing, standard input).
class StringRead : public Reader {
public:
    explicit StringRead(std::string text) : text_(std::move(text)) {}
    int read(char* buffer, int max) override;

private:
    std::string text_;
    std::size_t pos_ = 0;
};

} // namespace zok
