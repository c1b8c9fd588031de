/*
 * Decides whether two paths mean one file, and refuses an output that would land on a known input
 * or output. identify turns a path into a File, and clash compares that with the files kept so
 * far. addInput compares nothing, so a command's inputs have to be added before its outputs. A
 * path that cannot be identified passes without a refusal and is not remembered.
 */
#include "cli/FileClashes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/OutputFile.h"

namespace zok::cli {

bool FileClashes::File::same(const File& other) const {
    if (inPlace || other.inPlace || exists != other.exists) return false;
    // Existing files compare by device and inode, so two hard links to one file are the same
    // although their paths differ.
    return exists ? device == other.device && inode == other.inode : path == other.path;
}

bool FileClashes::identify(const std::string& path, File& file) {
    struct stat info {};
    if (path == "-") {
        // Standard input redirected from a file is that file.
        if (::fstat(STDIN_FILENO, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    } else {
        std::string real;
        bool exists = false;
        // What cannot be followed (a loop, a folder without access) fails where it is opened.
        if (followLinks(path, real, info, exists) != 0) return false;
        if (!exists) {
            std::error_code ec;
            std::filesystem::path p = std::filesystem::absolute(real, ec);
            if (ec) return false;
            // The folder's own links followed, so that two spellings of one new file agree.
            const std::filesystem::path folder =
                std::filesystem::weakly_canonical(p.parent_path(), ec);
            if (!ec) p = folder / p.filename();
            // Drops `.` and `..`, so `out/../r.xml` and `r.xml` give one path when out is an
            // ordinary folder.
            file.path = p.lexically_normal().string();
            return true;
        }
    }
    file.exists = true;
    file.inPlace = !S_ISREG(info.st_mode);
    file.device = info.st_dev;
    file.inode = info.st_ino;
    return true;
}

void FileClashes::addInput(const std::string& path) {
    File file;
    if (!identify(path, file)) return;
    file.label = path == "-" ? "the script on standard input" : "the input '" + path + "'";
    inputs_.push_back(std::move(file));
}

const FileClashes::File* FileClashes::clash(const File& file, bool withInputs) const {
    if (withInputs)
        for (const File& input : inputs_)
            if (file.same(input)) return &input;
    // Outputs are compared in either case; loads leaves the inputs out, because reading a file
    // twice does no harm.
    for (const File& output : outputs_)
        if (file.same(output)) return &output;
    return nullptr;
}

std::string FileClashes::addOutput(const std::string& option, const std::string& path) {
    File file;
    if (path == "-" || !identify(path, file)) return {};
    if (const File* other = clash(file, true))
        return "refusing to write " + option + " over " + other->label;
    file.label = "the " + option + " output '" + path + "'";
    outputs_.push_back(std::move(file));
    return {};
}

void FileClashes::readLaterInputs() {
    if (!later_) return;
    const auto read = std::move(later_);
    // A moved-from std::function is left in an unspecified state; clearing it makes sure that the
    // list is read only once.
    later_ = nullptr;
    for (const std::string& path : read())
        addInput(path);
}

std::string FileClashes::loads(const std::string& path) {
    File file;
    if (!identify(path, file)) return {};
    if (const File* output = clash(file, false)) return "refusing to load " + output->label;
    // A program loaded again is known already.
    for (const File& input : inputs_)
        if (file.same(input)) return {};
    file.label = "the input '" + path + "'";
    inputs_.push_back(std::move(file));
    return {};
}

// Does not record the path, so a later line may write the same file again.
std::string FileClashes::writesNow(const std::string& what, const std::string& path) {
    readLaterInputs();
    File file;
    if (path == "-" || !identify(path, file)) return {};
    if (const File* other = clash(file, true))
        return "refusing to write " + what + " over " + other->label;
    return {};
}

} // namespace zok::cli
