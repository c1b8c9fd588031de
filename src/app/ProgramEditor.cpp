/*
 * Keeps a program's text and its file in step, and turns diagnostics into marks for the window.
 * File bytes enter through takeFileBytes(), which settles encoding_ and crlf_; checkBytes() and
 * fileBytes() use them for the way back. save() and fileChanged() compare the disk with diskBytes_
 * to tell a foreign change from the editor's own. modified_, revision_ and copyDue_ decide when
 * tick() writes a recovery copy, which dropRecovery() removes. The line helpers need no editor:
 * they work on a tiny program built around one line.
 */
#include "app/ProgramEditor.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/RecoveryStore.h"
#include "edit/ProgramDocument.h"
#include "files/WholeFile.h"

namespace zok {

namespace {

// The lead byte gives the number n of continuation bytes. C0, C1 and F5 to FF begin no valid
// sequence and fail at once, as does a stray continuation byte.
bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        if (c < 0x80)
            n = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            n = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            n = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            n = 3;
        else
            return false;
        // The last byte needed is s[i + n]. With C3 as the last of 2 bytes, 1 + 1 >= 2 ends the
        // check before anything past the end is read.
        if (n > 0 && i + n >= s.size()) return false;
        for (std::size_t k = 1; k <= n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        const auto c1 = n > 0 ? static_cast<unsigned char>(s[i + 1]) : 0;
        // The second byte has a narrower range after four lead bytes: E0 and F0 would otherwise
        // allow overlong forms, ED the surrogates (ED A0 80 is U+D800), and F4 values above
        // U+10FFFF.
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 > 0x8F))
            return false;
        i += n + 1;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Latin-1 codes equal the first 256 Unicode code points, so two bytes suffice: E4 (ä)
            // gives C0 | 3 = C3 and 80 | 24 = A4.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Nothing when a character lies beyond Latin-1.
std::optional<std::string> utf8ToLatin1(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += s[i];
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size()) {
            // C2 and C3 lead exactly U+0080 to U+00FF, so C3 A4 becomes C0 | 24 = E4. The second
            // byte is taken without a test; the input must be valid UTF-8.
            out +=
                static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(s[++i]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Drops a carriage return only directly before a line feed; a lone one is text and stays:
// "a\r\nb\rc" becomes "a\nb\rc".
std::string withoutCarriageReturns(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] != '\r' || i + 1 >= s.size() || s[i + 1] != '\n') out += s[i];
    return out;
}

// Expects line feeds without carriage returns, as the window hands them over; an existing "\r\n"
// would become "\r\r\n".
std::string withCarriageReturns(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string fileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// A line wrapped as an instruction line of a network, and where its column lands.
struct LineContext {
    std::string text;
    std::size_t offset;
};
LineContext inNetwork(std::string_view line, std::size_t column) {
    static constexpr std::string_view head = "ORGANIZATION_BLOCK OB1\nBEGIN\nNETWORK 1\n";
    LineContext c;
    c.text.reserve(head.size() + line.size() + 1);
    c.text += head;
    c.text += line;
    c.text += '\n';
    // The head is 39 bytes long, so column 4 of a 10-byte line lands at 43, and a column of 15 is
    // held at the line's end, 49.
    c.offset = head.size() + std::min(column, line.size());
    return c;
}

} // namespace

std::vector<EditorMark> editorMarks(const edit::ProgramDocument& document, TextEncoding encoding) {
    std::vector<EditorMark> marks;
    const edit::LineIndex& lines = document.lines();
    for (const edit::Diagnostic& d : edit::programDiagnostics(document)) {
        EditorMark mark;
        mark.severity = d.severity;
        mark.message = d.message;
        const std::size_t start = std::min(d.start, document.text().size());
        const int line = lines.lineOf(start);
        const std::string_view text = lines.lineText(line);
        const std::size_t lineStart = lines.lineStart(line);
        std::size_t from = std::min(start - lineStart, text.size());
        // A mark stays on its first line: with a 20-byte line starting at 100, a finding from 110
        // to 130 gives 10 to 20. Taking the larger of end and start keeps the unsigned subtraction
        // from wrapping.
        std::size_t to = std::min(std::max(d.end, start) - lineStart, text.size());
        // Something missing at the line's end: the last character before the place.
        if (from == to) {
            // Inside the line an empty range grows to the right; at the end of a 12-byte line, 12
            // to 12 becomes 11 to 12. On an empty line the length stays 0.
            if (from < text.size())
                ++to;
            else if (from > 0)
                --from;
        }
        // The document holds the file's own bytes. In Latin-1 a byte is one UTF-16 unit; in UTF-8
        // an ä takes two bytes but one unit, so it has to be counted.
        const auto units = [&](std::string_view bytes) {
            return encoding == TextEncoding::Utf8 ? edit::utf16Length(bytes) : bytes.size();
        };
        mark.line = line;
        mark.column = units(text.substr(0, from));
        mark.length = units(text.substr(from, to - from));
        marks.push_back(std::move(mark));
    }
    // Stable, so findings on the same line keep the order in which programDiagnostics() gave them.
    std::stable_sort(marks.begin(), marks.end(),
                     [](const EditorMark& a, const EditorMark& b) { return a.line < b.line; });
    return marks;
}

// The first match wins, and only an error replaces it, if it was none itself. A mark of length 0
// counts as one character wide, so it can be hit on an empty line. The pointer leads into marks
// and is valid only as long as that vector is unchanged.
const EditorMark* markAt(const std::vector<EditorMark>& marks, int line, std::size_t column) {
    const EditorMark* found = nullptr;
    for (const EditorMark& m : marks)
        if (m.line == line && column >= m.column &&
            column < m.column + std::max<std::size_t>(m.length, 1) &&
            (found == nullptr ||
             (m.severity == edit::Severity::Error && found->severity != edit::Severity::Error)))
            found = &m;
    return found;
}

std::string markListText(const EditorMark& mark) {
    std::string message = mark.message;
    // The hint line of a load error stays in the hover; the list keeps one line a finding.
    if (const std::size_t nl = message.find('\n'); nl != std::string::npos) message.resize(nl);
    return "Zeile " + std::to_string(mark.line + 1) + ": " +
           (mark.severity == edit::Severity::Error ? "Fehler: " : "Warnung: ") + message;
}

std::vector<edit::CompletionItem> completionOnLine(std::string_view line, std::size_t column) {
    const LineContext c = inNetwork(line, column);
    const edit::ProgramDocument document(c.text);
    return edit::completionAt(document, c.offset);
}

std::optional<std::string> hoverOnLine(std::string_view line, std::size_t column) {
    const LineContext c = inNetwork(line, column);
    const edit::ProgramDocument document(c.text);
    std::optional<edit::Hover> hover = edit::hoverAt(document, c.offset);
    if (!hover) return std::nullopt;
    // Returning a member of a local would copy it; the move hands the string over.
    return std::move(hover->markdown);
}

// Skips leading line feeds, spaces and '#', cuts at the next line feed and drops '*' and '`': "##
// `U` *And*\nmore" gives "U And".
std::string oneLine(std::string_view markdown) {
    std::string_view s = markdown;
    while (!s.empty() && (s.front() == '\n' || s.front() == ' ' || s.front() == '#'))
        s.remove_prefix(1);
    if (const std::size_t nl = s.find('\n'); nl != std::string_view::npos) s = s.substr(0, nl);
    std::string out;
    for (char c : s)
        if (c != '*' && c != '`') out += c;
    return out;
}

std::string newProgramText() {
    return "ORGANIZATION_BLOCK OB1:MAIN\nBEGIN\nNETWORK 1\n\nEND_ORGANIZATION_BLOCK\n";
}

ProgramEditor::ProgramEditor(EditorShell& shell, std::function<void(const std::string&)> load,
                             RecoveryStore* recovery)
    : shell_(shell), load_(std::move(load)), recovery_(recovery) {}

void ProgramEditor::takeFileBytes(const std::string& bytes) {
    // A single "\r\n" is enough to set this, and fileBytes() then applies it to every line.
    crlf_ = bytes.find("\r\n") != std::string::npos;
    const std::string lines = withoutCarriageReturns(bytes);
    encoding_ = validUtf8(lines) ? TextEncoding::Utf8 : TextEncoding::Latin1;
    text_ = encoding_ == TextEncoding::Utf8 ? lines : latin1ToUtf8(lines);
}

// Nothing changes until the file has been read, so a failure leaves the current program as it was.
// Unsaved changes are not asked about here; that is the part of mayClose(), to be called before.
bool ProgramEditor::open(const std::string& path) {
    std::string reason;
    std::optional<std::string> bytes = readWholeFile(path, reason);
    if (!bytes) {
        shell_.showError("Die Datei " + path + " kann nicht gelesen werden: " + reason);
        return false;
    }
    dropRecovery();
    path_ = path;
    diskBytes_ = *bytes;
    takeFileBytes(*bytes);
    modified_ = false;
    return true;
}

void ProgramEditor::openNew() {
    dropRecovery();
    path_.clear();
    diskBytes_.reset();
    encoding_ = TextEncoding::Utf8;
    crlf_ = false;
    text_ = newProgramText();
    modified_ = false;
}

void ProgramEditor::openRecovered(const std::string& fileBytes, const std::string& original) {
    path_ = original;
    std::string reason;
    // The original's present content, not the copy's, so that save() asks only if the file changes
    // after this point. If it cannot be read there is nothing to compare with.
    diskBytes_ = original.empty() ? std::nullopt : readWholeFile(original, reason);
    takeFileBytes(fileBytes);
    modified_ = true;
    ++revision_; // the copy is written again as this program's own
}

std::string ProgramEditor::name() const {
    return isNew() ? std::string("Neues Programm") : fileName(path_);
}

std::string ProgramEditor::title() const {
    return name() + (modified_ ? "*" : "") + " – Programm";
}

void ProgramEditor::setModified(bool on, std::int64_t nowMs) {
    // Only the step from saved to unsaved sets the time: a first change at 5000 ms makes the copy
    // due at 35000, and further typing does not push it back.
    if (on && !modified_) copyDue_ = nowMs + recoveryPeriodMs;
    modified_ = on;
    // Undone back to the saved text: nothing to recover.
    if (!on) dropRecovery();
}

// Text that does not fit Latin-1 comes back as UTF-8; write() switches encoding_ for that case
// before it asks for the bytes.
std::string ProgramEditor::checkBytes(const std::string& windowText) const {
    if (encoding_ == TextEncoding::Latin1)
        if (std::optional<std::string> latin = utf8ToLatin1(windowText)) return std::move(*latin);
    return windowText;
}

std::string ProgramEditor::fileBytes(const std::string& windowText) const {
    const std::string bytes = checkBytes(windowText);
    return crlf_ ? withCarriageReturns(bytes) : bytes;
}

bool ProgramEditor::write(const std::string& path, const std::string& windowText) {
    // A Latin-1 file that now holds a character beyond Latin-1 becomes UTF-8 as a whole.
    if (encoding_ == TextEncoding::Latin1 && !utf8ToLatin1(windowText))
        encoding_ = TextEncoding::Utf8;
    const std::string bytes = fileBytes(windowText);
    if (std::string reason = writeWholeFile(path, bytes); !reason.empty()) {
        shell_.showError("Die Datei " + path + " kann nicht geschrieben werden: " + reason);
        return false;
    }
    // Set before load_ runs, so a change notice for this save finds equal bytes in fileChanged()
    // and is ignored.
    diskBytes_ = bytes;
    modified_ = false;
    dropRecovery();
    if (load_) load_(path);
    return true;
}

bool ProgramEditor::save(const std::string& windowText) {
    if (isNew()) return saveAs(windowText);
    // Changed by someone else since it was read or written: not overwritten without asking.
    std::string reason;
    std::optional<std::string> disk = readWholeFile(path_, reason);
    // No question when the file is gone or already holds exactly the bytes about to be written,
    // since no other content would be lost.
    if (disk && diskBytes_ && *disk != *diskBytes_ && *disk != fileBytes(windowText) &&
        !shell_.askYesNo("Die Datei " + name() +
                         " wurde außerhalb dieses Fensters geändert. Trotzdem speichern und "
                         "die andere Fassung überschreiben?"))
        return false;
    return write(path_, windowText);
}

bool ProgramEditor::saveAs(const std::string& windowText) {
    std::optional<std::string> chosen = shell_.askSaveName(isNew() ? "programm.awl" : path_);
    if (!chosen) return false;
    if (!write(*chosen, windowText)) return false;
    // Only after a successful write: a cancelled or failed one leaves the program with its former
    // file, or still new.
    path_ = *chosen;
    return true;
}

bool ProgramEditor::mayClose(const std::function<std::string()>& windowText) {
    if (!modified_) return true;
    switch (shell_.askYesNoCancel("Änderungen an " + name() + " speichern?")) {
    case EditorShell::Answer::Yes:
        // The text is fetched only now. A failed save, or a cancelled file name, also returns
        // false and keeps the window open.
        return save(windowText());
    case EditorShell::Answer::No:
        modified_ = false;
        dropRecovery();
        return true;
    case EditorShell::Answer::Cancel:
        break;
    }
    return false;
}

std::optional<std::string> ProgramEditor::fileChanged() {
    if (isNew()) return std::nullopt;
    std::string reason;
    std::optional<std::string> disk = readWholeFile(path_, reason);
    // Gone, or our own save: the window keeps its text.
    if (!disk || (diskBytes_ && *disk == *diskBytes_)) return std::nullopt;
    if (modified_ && !shell_.askYesNo("Die Datei " + name() +
                                      " wurde außerhalb dieses Fensters geändert. Die Fassung "
                                      "der Datei laden und die Änderungen im Fenster verwerfen?"))
        return std::nullopt;
    diskBytes_ = *disk;
    takeFileBytes(*disk);
    modified_ = false;
    dropRecovery();
    return text_;
}

void ProgramEditor::tick(std::int64_t nowMs, const std::function<std::string()>& windowText) {
    if (!modified_ || recovery_ == nullptr || nowMs < copyDue_ || revision_ == copiedRevision_)
        return;
    copyDue_ = nowMs + recoveryPeriodMs;
    copiedRevision_ = revision_;
    // A copy that cannot be written is tried again with the next period; the text is still
    // in the window.
    copied_ = recovery_->write(fileBytes(windowText()), path_).empty();
}

void ProgramEditor::dropRecovery() {
    // A write that failed halfway may have left the path file behind; copiedRevision_ is then set
    // though copied_ is not, and remove() still runs.
    if (recovery_ != nullptr && (copied_ || copiedRevision_ != 0)) recovery_->remove();
    copied_ = false;
    copiedRevision_ = 0;
}

} // namespace zok
