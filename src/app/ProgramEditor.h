#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/Diagnostics.h"
#include "edit/EditorQueries.h"

namespace zok {

namespace edit {
class ProgramDocument;
}
class RecoveryStore;

// How the window's text (UTF-8, lines ending in a line feed) stands in the file. A file that
// is no valid UTF-8 is read byte for byte as Latin-1, so that saving gives its bytes back.
enum class TextEncoding { Utf8, Latin1 };

// A load error or a warning where the window shows it: line from 0, column and length in the
// line's UTF-16 units (the window's characters); never empty where the line has a character.
struct EditorMark {
    edit::Severity severity = edit::Severity::Warning;
    int line = 0;
    std::size_t column = 0;
    std::size_t length = 0;
    std::string message;
};

// The marks of a checked text (the file's bytes without carriage returns), in line order.
std::vector<EditorMark> editorMarks(const edit::ProgramDocument& document, TextEncoding encoding);

// The mark under a character of the window, errors before warnings; null when none.
const EditorMark* markAt(const std::vector<EditorMark>& marks, int line, std::size_t column);

// The text of a mark in the list below the window's text: "Zeile N: TEXT", the load error
// first marked as "Fehler", warnings as "Warnung".
std::string markListText(const EditorMark& mark);

// Completion and hover for a line as it is being typed (UTF-8, the column in bytes); they
// need no check of the whole text, so a keystroke never waits for one.
std::vector<edit::CompletionItem> completionOnLine(std::string_view line, std::size_t column);
std::optional<std::string> hoverOnLine(std::string_view line, std::size_t column);

// The first line of a completion item's description, for the list of the completer.
std::string oneLine(std::string_view markdown);

// A new program: an organization block with one empty network.
std::string newProgramText();

// The questions and boxes of the program window, answered by the platform.
class EditorShell {
public:
    virtual ~EditorShell() = default;
    enum class Answer { Yes, No, Cancel };
    // "Speichern unter": the file name for the program; nothing when the user cancels.
    virtual std::optional<std::string> askSaveName(const std::string& suggested) = 0;
    // Ja / Nein / Abbrechen.
    virtual Answer askYesNoCancel(const std::string& question) = 0;
    // Ja / Nein.
    virtual bool askYesNo(const std::string& question) = 0;
    // The error box "Fehler".
    virtual void showError(const std::string& text) = 0;
};

// The program window without a toolkit: the file it edits and how its text maps to the file's
// bytes, the unsaved state and the title, the rules of saving, of asking before the window
// closes and of a file changed on disk, and the recovery copies. The window holds the text;
// it hands it over as UTF-8 with line feeds when a rule needs it.
class ProgramEditor {
public:
    // `load` puts a saved program into the simulator as "Neu laden" does; recovery copies go
    // to the store, if there is one.
    ProgramEditor(EditorShell& shell, std::function<void(const std::string& path)> load,
                  RecoveryStore* recovery);

    // The file's text for the window; false when it cannot be read (the error has been shown).
    bool open(const std::string& path);
    void openNew();
    // A recovery copy: its text, unsaved, for the file it belongs to ("" a new program).
    void openRecovered(const std::string& fileBytes, const std::string& original);
    // What the window shows after an open.
    const std::string& text() const noexcept { return text_; }

    const std::string& path() const noexcept { return path_; }
    bool isNew() const noexcept { return path_.empty(); }
    // The file's name without its folder, "Neues Programm" for a new one.
    std::string name() const;
    // "NAME – Programm", with a '*' after the name while there are unsaved changes.
    std::string title() const;
    TextEncoding encoding() const noexcept { return encoding_; }

    // The window's text changed, or its undo came back to the saved text.
    void setModified(bool on, std::int64_t nowMs);
    bool isModified() const noexcept { return modified_; }
    // Each edit, for the recovery copy.
    void edited() noexcept { ++revision_; }

    // The bytes the file gets for the window's text, and the bytes a check reads (without
    // carriage returns; offsets as the loader counts them).
    std::string fileBytes(const std::string& windowText) const;
    std::string checkBytes(const std::string& windowText) const;

    // Writes the file whole or not at all and loads it into the simulator; a new program asks
    // for its name first. False when nothing was saved (cancelled, or the error shown).
    bool save(const std::string& windowText);
    bool saveAs(const std::string& windowText);
    // Before the window closes or the program quits: unsaved changes are asked about. False
    // when the user cancels (the window stays open).
    bool mayClose(const std::function<std::string()>& windowText);

    // The file changed on disk. Returns the new text for the window when it is to be taken
    // (without unsaved changes at once; with them only when the user says so).
    std::optional<std::string> fileChanged();

    // The window's clock: every 30 s of unsaved changes a recovery copy.
    void tick(std::int64_t nowMs, const std::function<std::string()>& windowText);
    static constexpr std::int64_t recoveryPeriodMs = 30000;

private:
    bool write(const std::string& path, const std::string& windowText);
    void takeFileBytes(const std::string& bytes);
    void dropRecovery();

    EditorShell& shell_;
    std::function<void(const std::string&)> load_;
    RecoveryStore* recovery_;
    std::string path_;
    std::string text_;
    std::optional<std::string> diskBytes_; // as last read or written; none for a new program
    TextEncoding encoding_ = TextEncoding::Utf8;
    bool crlf_ = false;
    bool modified_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t copiedRevision_ = 0;
    std::int64_t copyDue_ = 0;
    bool copied_ = false;
};

} // namespace zok
