#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zok::cli {

// Keeps a command from writing a file over one it reads: its programs, its script, the programs
// a `load` line names, and its other outputs. Files are the same when they are one file on disk
// (device and inode, after following links), or one path when the file does not exist yet.
// Devices, pipes and standard output are written in place and never clash.
class FileClashes {
public:
    // PATH is read: a program, a script ("-": standard input, when that is a file).
    void addInput(const std::string& path);
    // Inputs known only when a script line needs them: READ gives their paths. Grading many
    // programs, each worker guards them all, but reads the list only for a `load` or `ladder`.
    void addInputsLater(std::function<std::vector<std::string>()> read) {
        later_ = std::move(read);
    }
    // PATH is to be written for OPTION ("--junit"); the refusal when it lands on an input or on
    // another output ("refusing to write --junit over the input 'prog.awl'"), else "".
    std::string addOutput(const std::string& option, const std::string& path);
    // Before a script's `load` line reads PATH: the refusal when PATH is an output still to be
    // written, else "" (and PATH counts as an input from then on).
    std::string loads(const std::string& path);
    // Before a script line writes PATH at once (WHAT: "the ladder"): the refusal when PATH is an
    // input or an output still to be written, else "".
    std::string writesNow(const std::string& what, const std::string& path);

private:
    struct File {
        std::string label; // "the input 'p.awl'", "the --junit output 'x.xml'"
        bool exists = false;
        bool inPlace = false; // a device or a pipe
        dev_t device = 0;
        ino_t inode = 0;
        std::string path; // absolute, links followed, when it does not exist
        bool same(const File& other) const;
    };
    static bool identify(const std::string& path, File& file);
    const File* clash(const File& file, bool withInputs) const;
    void readLaterInputs();

    std::vector<File> inputs_;
    std::vector<File> outputs_;
    std::function<std::vector<std::string>()> later_;
};

} // namespace zok::cli
