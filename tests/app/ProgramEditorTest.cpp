/*
 * Checks the program editor from the bytes on disk to the marks, colours and hints in its window,
 * without opening one. The first tests hand text to free functions and compare what comes back.
 * The editor tests drive one ProgramEditor through open, setModified, save, mayClose, fileChanged
 * and tick, while a scripted shell gives the answers and records questions and errors. Time is a
 * number passed in, so the recovery period passes without waiting. Some tests change state of the
 * whole process, such as a size limit, a signal or an environment variable, and put it back.
 */
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppFakes.h"
#include "app/AwlColors.h"
#include "app/MainWindow.h"
#include "app/ProgramChecker.h"
#include "app/ProgramEditor.h"
#include "app/RecoveryStore.h"
#include "core/CPU.h"
#include "edit/ProgramDocument.h"
#include "sim/Simulation.h"

namespace zok {
namespace {

namespace fs = std::filesystem;
using test::program;
using test::TempProgram;

// Answers from fields that a test sets beforehand and notes each question, so a test can check
// both the decision and how often the user was asked. Left alone it refuses: no name, Cancel and
// no.
class FakeEditorShell : public EditorShell {
public:
    std::optional<std::string> askSaveName(const std::string& suggested) override {
        asked.push_back("name " + suggested);
        return saveName;
    }
    Answer askYesNoCancel(const std::string& question) override {
        asked.push_back(question);
        return answer;
    }
    bool askYesNo(const std::string& question) override {
        asked.push_back(question);
        return yes;
    }
    void showError(const std::string& text) override { errors.push_back(text); }

    std::optional<std::string> saveName;
    Answer answer = Answer::Cancel;
    bool yes = false;
    std::vector<std::string> asked;
    std::vector<std::string> errors;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<EditorMark> marksOf(const std::string& text,
                                TextEncoding encoding = TextEncoding::Utf8) {
    const edit::ProgramDocument document(text);
    return editorMarks(document, encoding);
}

TEST(EditorMarks, TheLoadErrorStandsOnItsToken) {
    // An unknown mnemonic on line 4, after a blank.
    const auto marks = marksOf(program({"LD E0.0\n XYZ A0.0"}));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].severity, edit::Severity::Error);
    EXPECT_EQ(marks[0].line, 4);
    EXPECT_EQ(marks[0].column, 1u);
    EXPECT_EQ(marks[0].length, 3u);
    EXPECT_NE(markListText(marks[0]).find("Zeile 5: Fehler: "), std::string::npos)
        << markListText(marks[0]);
}

TEST(EditorMarks, ColumnsCountTheWindowsCharacters) {
    // "ä" is two bytes and one character in UTF-8, one byte and one character in Latin-1.
    struct Case {
        const char* line;
        TextEncoding encoding;
        std::size_t column, length;
    };
    // Each odd character follows the eight characters of "LD E0.0 " and so stands at column 8. The
    // last one takes four bytes in UTF-8 but has length 2, because lengths count UTF-16 units,
    // where it is a surrogate pair.
    for (const Case& c : {Case{"LD E0.0 \xC3\xA4 x", TextEncoding::Utf8, 8, 1},
                          Case{"LD E0.0 \xE4 x", TextEncoding::Latin1, 8, 1},
                          Case{"LD E0.0 \xF0\x9F\x98\x80 x", TextEncoding::Utf8, 8, 2}}) {
        // The line before holds multi-byte characters, so a column counted over more than its own
        // line would come out wrong. The literal is split before the e because a hex escape
        // swallows the hex digits that follow it.
        const auto marks = marksOf(program({std::string("// Gr\xC3\xBC\xC3\x9F"
                                                        "e\n") +
                                            c.line}),
                                   c.encoding);
        ASSERT_FALSE(marks.empty()) << c.line;
        EXPECT_EQ(marks[0].line, 4) << c.line;
        EXPECT_EQ(marks[0].column, c.column) << c.line;
        EXPECT_EQ(marks[0].length, c.length) << c.line;
    }
    // Warnings are marks too: A0.0 assigned twice.
    const auto warnings = marksOf(program({"LD E0.0\n= A0.0", "LD M0.0\n= A0.0"}));
    ASSERT_GE(warnings.size(), 2u);
    for (const EditorMark& m : warnings)
        EXPECT_EQ(m.severity, edit::Severity::Warning) << m.message;
    EXPECT_NE(markListText(warnings[0]).find(": Warnung: "), std::string::npos);
}

TEST(EditorMarks, SomethingMissingAtTheEndMarksTheCharacterBefore) {
    // The block's end is missing: the mark stands where it was expected, never empty.
    const auto marks = marksOf("ORGANIZATION_BLOCK OB1\nBEGIN\nNETWORK 1\nLD E0.0");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].severity, edit::Severity::Error);
    // The missing end has no characters of its own. The mark covers at least one that exists, so
    // that markAt can find it by position.
    EXPECT_GE(marks[0].length, 1u);
    const EditorMark* at = markAt(marks, marks[0].line, marks[0].column);
    EXPECT_EQ(at, &marks[0]);
    EXPECT_EQ(markAt(marks, marks[0].line + 5, 0), nullptr);
}

TEST(AwlColors, ALineInItsPieces) {
    struct Case {
        const char* line;
        std::vector<AwlColor> colors;
    };
    // Blanks give no span. OB1:MAIN is three pieces: the block, the colon and the name. The lone
    // byte A7 is not valid UTF-8 and becomes Bad, yet the x after it is still coloured as an
    // operand, so one bad byte does not spoil the rest of the line.
    const Case cases[] = {
        {"LD E0.0 // Taste", {AwlColor::Mnemonic, AwlColor::Operand, AwlColor::Comment}},
        {"  MOVB 16#FF AB0", {AwlColor::Mnemonic, AwlColor::Constant, AwlColor::Operand}},
        {"NETWORK 1 // Lampe", {AwlColor::Keyword, AwlColor::Keyword, AwlColor::Comment}},
        {"ORGANIZATION_BLOCK OB1:MAIN",
         {AwlColor::Keyword, AwlColor::Keyword, AwlColor::Keyword, AwlColor::Keyword}},
        {"LD E0.0 \xA7 x",
         {AwlColor::Mnemonic, AwlColor::Operand, AwlColor::Bad, AwlColor::Operand}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<AwlColor> got;
        for (const ColorSpan& s : awlLineColors(c.line))
            got.push_back(s.color);
        EXPECT_EQ(got, c.colors) << c.line;
    }
    const auto spans = awlLineColors("  U E0.1");
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[1].start, 4u);
    EXPECT_EQ(spans[1].length, 4u);
}

TEST(EditorAssist, CompletionAndHoverOfTheLineBeingTyped) {
    const auto mnemonics = completionOnLine("  L", 3);
    EXPECT_TRUE(std::any_of(mnemonics.begin(), mnemonics.end(),
                            [](const auto& i) { return i.label == "LD"; }));
    const auto operands = completionOnLine("LD ", 3);
    EXPECT_TRUE(std::any_of(operands.begin(), operands.end(),
                            [](const auto& i) { return i.label == "E"; }));
    EXPECT_FALSE(std::any_of(operands.begin(), operands.end(),
                             [](const auto& i) { return i.label == "LD"; }));
    const std::optional<std::string> hover = hoverOnLine("LD E0.3", 4);
    ASSERT_TRUE(hover);
    EXPECT_NE(hover->find("Swt3"), std::string::npos) << *hover;
    EXPECT_FALSE(hoverOnLine("// nur Text", 5));
    EXPECT_EQ(oneLine("**Laden** des `Bits`\nmehr"), "Laden des Bits");
}

// The order of the members matters: file must exist before store takes its path, and shell, loads
// and store before the editor that uses them. They are destroyed in reverse, so the editor goes
// before what it refers to.
class ProgramEditorTest : public ::testing::Test {
protected:
    // This runs after the member initializers. recoveryDir is still empty while store is built, so
    // store works out the same folder for itself; a change to one needs the same change to the
    // other.
    ProgramEditorTest() { recoveryDir = fs::path(file.path()).parent_path() / "recovery"; }
    FakeEditorShell shell;
    std::vector<std::string> loads;
    TempProgram file{program({"LD E0.0\n= A0.0"})};
    fs::path recoveryDir;
    RecoveryStore store{(fs::path(file.path()).parent_path() / "recovery").string()};
    ProgramEditor editor{shell, [this](const std::string& p) { loads.push_back(p); }, &store};
    std::string edited = program({"LD E0.1\n= A0.1"});
};

TEST_F(ProgramEditorTest, SavingWritesTheWholeFileKeepsItsModeAndLoadsItOnce) {
    ::chmod(file.path().c_str(), 0640);
    ASSERT_TRUE(editor.open(file.path()));
    EXPECT_EQ(editor.title(), "program.awl – Programm");
    editor.setModified(true, 0);
    EXPECT_EQ(editor.title(), "program.awl* – Programm");
    ASSERT_TRUE(editor.save(edited));
    EXPECT_EQ(readFile(file.path()), edited);
    struct stat info {};
    ::stat(file.path().c_str(), &info);
    // The mask drops the file type that st_mode also holds. A save that put a new file with the
    // usual 0644 in place of the old one would fail here.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(loads, std::vector<std::string>{file.path()});
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(editor.fileChanged()) << "its own save is no change";
    EXPECT_TRUE(shell.asked.empty());
    for (const auto& entry : fs::directory_iterator(fs::path(file.path()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
            << "no temporary file left";
}

TEST_F(ProgramEditorTest, ANewProgramAsksForItsNameFirst) {
    editor.openNew();
    EXPECT_TRUE(editor.isNew());
    EXPECT_EQ(editor.text(), newProgramText());
    EXPECT_TRUE(marksOf(editor.text()).empty()) << "the new program loads as it is";
    editor.setModified(true, 0);
    // saveName is still unset, which reaches the editor as a cancelled dialog. The save must stop
    // before it writes or loads anything.
    EXPECT_FALSE(editor.save(edited)) << "cancelled";
    EXPECT_EQ(shell.asked.size(), 1u);
    EXPECT_TRUE(loads.empty());
    EXPECT_TRUE(editor.isModified());
    const std::string chosen = (fs::path(file.path()).parent_path() / "neu.awl").string();
    shell.saveName = chosen;
    ASSERT_TRUE(editor.save(edited));
    EXPECT_EQ(editor.path(), chosen);
    EXPECT_EQ(readFile(chosen), edited);
    EXPECT_EQ(loads, std::vector<std::string>{chosen});
}

TEST_F(ProgramEditorTest, AFileThatCannotBeWrittenKeepsTheOldOneAndTheText) {
    ASSERT_TRUE(editor.open(file.path()));
    const std::string old = readFile(file.path());
    editor.setModified(true, 0);
    // A full disk: the file system refuses the bytes beyond the limit.
    struct rlimit before {};
    ::getrlimit(RLIMIT_FSIZE, &before);
    struct rlimit small = before;
    // Only the soft limit is lowered, because a process may raise it again up to the hard limit
    // without special rights. The program is longer than 16 bytes, so writing it cannot finish.
    small.rlim_cur = 16;
    // By default SIGXFSZ would end the whole test run at the limit. Ignored, it lets the write
    // fail with EFBIG, whose text is "File too large".
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The result is kept and checked only after the limit is restored, since the limit holds for
    // the whole process and would also hit a test report written meanwhile.
    const bool saved = editor.save(edited);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    ASSERT_EQ(shell.errors.size(), 1u);
    EXPECT_NE(shell.errors[0].find("kann nicht geschrieben werden: File too large"),
              std::string::npos)
        << shell.errors[0];
    EXPECT_EQ(readFile(file.path()), old);
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(loads.empty());
    for (const auto& entry : fs::directory_iterator(fs::path(file.path()).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos);
    // A folder that is gone: the reason, the text still unsaved.
    shell.saveName = "/nonexistent-folder/x.awl";
    EXPECT_FALSE(editor.saveAs(edited));
    EXPECT_EQ(editor.path(), file.path());
    EXPECT_NE(shell.errors.back().find("No such file or directory"), std::string::npos);
}

TEST_F(ProgramEditorTest, ClosingAsksAboutUnsavedChanges) {
    ASSERT_TRUE(editor.open(file.path()));
    EXPECT_TRUE(editor.mayClose([] { return std::string(); })) << "nothing to ask";
    EXPECT_TRUE(shell.asked.empty());
    const std::string old = readFile(file.path());
    struct Case {
        EditorShell::Answer answer;
        bool closes;
        bool written;
    };
    // Yes comes last because it alone changes the file, and the rounds before it compare with the
    // old text. No clears the modified flag without writing, so each round has to set the flag
    // again.
    for (const Case c :
         {Case{EditorShell::Answer::Cancel, false, false},
          Case{EditorShell::Answer::No, true, false}, Case{EditorShell::Answer::Yes, true, true}}) {
        editor.setModified(true, 0);
        shell.answer = c.answer;
        EXPECT_EQ(editor.mayClose([&] { return edited; }), c.closes);
        EXPECT_EQ(shell.asked.back(), "Änderungen an program.awl speichern?");
        EXPECT_EQ(readFile(file.path()), c.written ? edited : old);
        EXPECT_EQ(editor.isModified(), !c.closes);
    }
}

TEST_F(ProgramEditorTest, AFileChangedOnDiskIsNeverOverwrittenSilently) {
    ASSERT_TRUE(editor.open(file.path()));
    const std::string theirs = program({"LD E0.7\n= A0.7"});
    // The temporary stream is flushed and closed at the end of this statement, so the whole text
    // is on disk before fileChanged looks.
    std::ofstream(file.path(), std::ios::binary) << theirs;
    // No unsaved changes: the window takes the file's text.
    EXPECT_EQ(editor.fileChanged(), theirs);
    EXPECT_TRUE(shell.asked.empty());

    std::ofstream(file.path(), std::ios::binary) << program({"LD E0.6\n= A0.6"});
    editor.setModified(true, 0);
    shell.yes = false;
    EXPECT_FALSE(editor.fileChanged()) << "the window keeps its changes";
    ASSERT_EQ(shell.asked.size(), 1u);
    // Saving now asks before it overwrites the other version.
    EXPECT_FALSE(editor.save(edited));
    // Keeping the changes was no leave to overwrite: the save asks a second time, and another no
    // leaves the other version on disk. Only the yes below writes.
    EXPECT_EQ(shell.asked.size(), 2u);
    EXPECT_EQ(readFile(file.path()), program({"LD E0.6\n= A0.6"}));
    shell.yes = true;
    EXPECT_TRUE(editor.save(edited));
    EXPECT_EQ(readFile(file.path()), edited);
}

TEST_F(ProgramEditorTest, LineEndsAndBytesComeBackAsTheyWere) {
    // FC and DF are ü and ß in Latin-1, and FC cannot occur in UTF-8, which settles the encoding.
    // The e is written as 65 because a plain e after DF would be read as a further hex digit.
    const std::string crlf =
        "ORGANIZATION_BLOCK OB1:MAIN\r\nBEGIN\r\nNETWORK 1 // Gr\xFC\xDF\x65\r\n"
        "LD E0.0\r\n= A0.0\r\nEND_ORGANIZATION_BLOCK\r\n";
    std::ofstream(file.path(), std::ios::binary) << crlf;
    ASSERT_TRUE(editor.open(file.path()));
    EXPECT_EQ(editor.encoding(), TextEncoding::Latin1);
    EXPECT_EQ(editor.text().find('\r'), std::string::npos);
    EXPECT_NE(editor.text().find("Gr\xC3\xBC\xC3\x9F"), std::string::npos) << "shown as UTF-8";
    EXPECT_EQ(editor.fileBytes(editor.text()), crlf);
    EXPECT_TRUE(marksOf(editor.checkBytes(editor.text()), editor.encoding()).empty());
    // A character beyond Latin-1 makes the file UTF-8 as a whole.
    std::string euro = editor.text();
    euro.insert(euro.find("Gr"), "\xE2\x82\xAC ");
    ASSERT_TRUE(editor.save(euro));
    EXPECT_EQ(editor.encoding(), TextEncoding::Utf8);
    EXPECT_NE(readFile(file.path())
                  .find("\xE2\x82\xAC Gr\xC3\xBC\xC3\x9F"
                        "e\r\n"),
              std::string::npos);
}

TEST_F(ProgramEditorTest, ARecoveryCopyEveryThirtySecondsOfUnsavedChanges) {
    ASSERT_TRUE(editor.open(file.path()));
    const auto text = [&] { return edited; };
    editor.tick(100000, text);
    EXPECT_FALSE(fs::exists(recoveryDir)) << "nothing unsaved";
    editor.setModified(true, 1000);
    editor.edited();
    // The change came at 1000 and the period is 30000, so the copy is due at 31000 and must still
    // be absent one millisecond earlier.
    editor.tick(30999, text);
    EXPECT_FALSE(fs::exists(recoveryDir));
    editor.tick(31000, text);
    const fs::path copy = recoveryDir / (std::to_string(::getpid()) + ".awl");
    EXPECT_EQ(readFile(copy.string()), edited);
    EXPECT_TRUE(store.leftBehind().empty()) << "this program still runs";
    ASSERT_TRUE(editor.save(edited));
    EXPECT_FALSE(fs::exists(copy)) << "saved: nothing to recover";
}

TEST_F(ProgramEditorTest, ACopySurvivesTheProgramBeingKilled) {
    // The child edits, makes its copy and is killed; the next start finds the edits.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must end by the signal or by _exit and never return into the test. A normal return
    // would run destructors and exit handlers copied from the parent, on files that both share.
    if (child == 0) {
        FakeEditorShell childShell;
        ProgramEditor childEditor(childShell, nullptr, &store);
        // An assertion would be counted only in the child's own memory. The exit status reaches
        // the parent, whose check for SIGKILL then fails.
        if (!childEditor.open(file.path())) ::_exit(1);
        childEditor.setModified(true, 0);
        childEditor.edited();
        childEditor.tick(ProgramEditor::recoveryPeriodMs, [&] { return edited; });
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    // The child has to be waited for before leftBehind looks, because a dead process keeps its id
    // until then.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    const auto copies = store.leftBehind();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].text, edited);
    EXPECT_EQ(copies[0].original, file.path());
    // Restored: unsaved, for its file, and this program's own copy from now on.
    editor.openRecovered(copies[0].text, copies[0].original);
    EXPECT_TRUE(editor.isModified());
    EXPECT_EQ(editor.path(), file.path());
    // A recovered text is copied at the first tick, even at time 0. The old copy is discarded only
    // afterwards, so there is no moment without a copy on disk.
    editor.tick(0, [&] { return edited; });
    RecoveryStore::discard(copies[0]);
    EXPECT_TRUE(store.leftBehind().empty());
    EXPECT_TRUE(fs::exists(recoveryDir / (std::to_string(::getpid()) + ".awl")));
}

TEST(RecoveryFolder, FollowsTheStateHome) {
    const char* old = std::getenv("XDG_STATE_HOME");
    // Copied at once, because setenv may overwrite what getenv points to. Later, old only tells
    // whether the variable was set, which decides between putting it back and removing it.
    const std::string kept = old ? old : "";
    ::setenv("XDG_STATE_HOME", "/tmp/state-test", 1);
    EXPECT_EQ(RecoveryStore::defaultFolder(), "/tmp/state-test/zoksim/recovery");
    ::setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_NE(RecoveryStore::defaultFolder().find("/.local/state/zoksim/recovery"),
              std::string::npos);
    if (old)
        ::setenv("XDG_STATE_HOME", kept.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

TEST(ProgramCheckerTest, TheNewestTextIsChecked) {
    // Declared before checker, these three are destroyed after it, so its callback can use them as
    // long as it lives. The callback may come from another thread, hence the mutex around ready.
    std::mutex m;
    std::condition_variable cv;
    int ready = 0;
    ProgramChecker checker([&] {
        std::lock_guard lock(m);
        ++ready;
        cv.notify_all();
    });
    checker.check(program({"XYZ"}), TextEncoding::Utf8, 1);
    checker.check(program({"LD E0.0\n= A0.0"}), TextEncoding::Utf8, 2);
    std::optional<ProgramChecker::Result> result;
    {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ready > 0; }));
    }
    // The first result may belong to generation 1, with marks for XYZ, so the loop goes on taking
    // until generation 2 appears. With 1000 rounds of 5 ms it gives up after about five seconds.
    for (int i = 0; i < 1000 && !(result && result->generation == 2); ++i) {
        if (auto r = checker.take()) result = r;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(result);
    EXPECT_EQ(result->generation, 2u);
    EXPECT_TRUE(result->marks.empty());
}

TEST(ProgramWindowCommands, NeuAndBearbeitenOpenTheProgramWindow) {
    struct Shell : test::FakeShell {
        void openProgramEditor(const std::string& path) override { opened.push_back(path); }
        std::vector<std::string> opened;
    } shell;
    Simulation sim;
    MainWindow window(sim, shell);
    EXPECT_FALSE(window.isEnabled(cmdEditProgram)) << "no program yet";
    EXPECT_TRUE(window.accelerator({'N', 0, true}));
    TempProgram file{program({"LD E0.0\n= A0.0"})};
    window.loadProgram(file.path());
    window.command(cmdEditProgram);
    EXPECT_EQ(shell.opened, (std::vector<std::string>{"", file.path()}));
    // A saved program loads as "Neu laden" does: the open views come back.
    window.command(cmdCPUView);
    // Cleared by hand, so that the 1 checked below can only come from loadSavedProgram.
    window.runFlag = 0;
    window.loadSavedProgram(file.path());
    EXPECT_NE(window.cpuWindow, nullptr) << "opened again";
    EXPECT_EQ(window.runFlag, 1);
    EXPECT_TRUE(shell.errors.empty());
}

} // namespace
} // namespace zok
