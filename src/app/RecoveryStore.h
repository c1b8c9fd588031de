#pragma once
#include <string>
#include <vector>

namespace zok {

// The recovery copies of the program window: while it holds unsaved changes it keeps a copy
// of its text here, and removes it when the text is saved or its changes are dropped. A copy
// whose program is no longer running was left by a crash and is offered at the next start.
class RecoveryStore {
public:
    explicit RecoveryStore(std::string folder);

    // $XDG_STATE_HOME/zoksim/recovery, by default ~/.local/state/zoksim/recovery.
    static std::string defaultFolder();
    const std::string& folder() const noexcept { return folder_; }

    // This program's copy of the text and the path of the file it belongs to ("" for a new
    // program); each file whole or not at all. Returns "" or the reason it failed.
    std::string write(const std::string& text, const std::string& original);
    // This program's copy goes.
    void remove();

    struct Copy {
        std::string textFile; // the copy itself
        std::string original; // the program file it belongs to, "" for a new program
        std::string text;
        long long modified = 0; // seconds since the epoch, to offer the newest first
    };
    // The copies left by programs that are no longer running, the newest first.
    std::vector<Copy> leftBehind() const;
    // Removes a copy left behind (restored or discarded).
    static void discard(const Copy& copy);

private:
    std::string ownName(const char* suffix) const;

    std::string folder_;
};

} // namespace zok
