#pragma once
// Runs the built zoksim-cli as a user would, for the CLI's tests.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zok::test {

struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own per use, so tests may run in parallel.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zok-cli-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
        return path_ / name;
    }

private:
    std::filesystem::path path_;
};

// `args` are already quoted for the shell; runs in `workDir` (the scratch folder when empty);
// `prefix` is shell text run before it in the same shell ("ulimit -v 1000; ").
inline CliResult runCli(const std::string& args, const std::filesystem::path& workDir = {},
                        const std::string& input = "", const std::string& prefix = "") {
    ScratchDir io;
    io.write("stdin", input);
    const std::filesystem::path dir = workDir.empty() ? io.path() : workDir;
    const std::string command = "cd '" + dir.string() + "' && " + prefix + "'" ZOK_CLI "' " + args +
                                " <'" + (io.path() / "stdin").string() + "' >'" +
                                (io.path() / "stdout").string() + "' 2>'" +
                                (io.path() / "stderr").string() + "'";
    const int status = std::system(command.c_str());
    CliResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(io.path() / "stdout");
    r.err = readFile(io.path() / "stderr");
    return r;
}

// TEXT for a printf format in single quotes: line breaks as \\n, quotes and % escaped.
inline std::string shellEscaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\'')
            out += "'\\''";
        else if (c == '%')
            out += "%%";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// `run PROGRAM -` with SCRIPT on standard input; OPTIONS (already quoted) follow the `-`.
inline CliResult runScript(const std::filesystem::path& program, const std::string& script,
                           const std::filesystem::path& workDir = {},
                           const std::string& options = "") {
    return runCli("run '" + program.string() + "' - " + options, workDir, script);
}

} // namespace zok::test
