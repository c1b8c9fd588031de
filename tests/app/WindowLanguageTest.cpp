// The window logic shows the system's texts in its language: the error box (message, place,
// hint) and the views' words. German unless the platform says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "AppFakes.h"
#include "app/MainWindow.h"
#include "sim/Simulation.h"
#include "support/RecordingDraw.h"
#include "views/InfoDraw.h"
#include "views/InfoWnd.h"

namespace zok {
namespace {

using test::program;
using test::TempProgram;

// What one language must show. runError is compared as a whole, so its line breaks count too;
// loadHint is only searched for within its box.
struct LanguageCase {
    Language language;
    std::string runError; // the whole box
    const char* loadHint; // a part of the box of a load error
    const char* cpuHeading;
    const char* asiEmpty;
};

TEST(WindowLanguage, TheErrorBoxAndTheViewsSpeakTheWindowsLanguage) {
    const LanguageCase cases[] = {
        {Language::German,
         "Das angegebene Unterprogramm wurde nicht gefunden\n"
         "Netzwerk 1 (OB1), Zeile 5: CALL SBR_MISSING",
         "Hinweis: Operanden werden durch Leerzeichen getrennt", "Akkumulatoren",
         "Nicht vorhanden"},
        {Language::English,
         "The subroutine was not found\nNetwork 1 (OB1), line 5: CALL SBR_MISSING",
         "Hint: operands are separated by blanks", "Accumulators", "Not present"},
    };
    for (const LanguageCase& c : cases) {
        // Simulation, shell and window are new for each language, so the error counts below start
        // at zero.
        Simulation sim;
        test::FakeShell shell;
        MainWindow window{sim, shell};
        // Set before the first command, so that both error boxes and both views are made in this
        // language.
        window.language = c.language;

        TempProgram running(program({"LD SM0.0\nCALL SBR_MISSING"}));
        shell.nextFile = running.path();
        window.command(cmdLoad);
        // The missing subroutine is reported when the CALL is carried out, so the program needs a
        // tick after loading.
        window.timerTick();
        ASSERT_EQ(shell.errors.size(), 1u);
        EXPECT_EQ(shell.errors[0], c.runError);

        window.command(cmdCPUView);
        window.command(cmdBusView);
        // Both windows are used through their pointers right below, so a missing one must end the
        // test here.
        ASSERT_NE(window.cpuWindow, nullptr);
        ASSERT_NE(window.asiWindow, nullptr);
        test::RecordingDraw cpu, asi;
        window.cpuWindow->content->draw(cpu);
        window.asiWindow->content->draw(asi);
        // The heading must be the first text the CPU view draws; the bus view's text may come at
        // any position.
        EXPECT_EQ(cpu.texts.at(0).s, c.cpuHeading);
        EXPECT_TRUE(std::any_of(asi.texts.begin(), asi.texts.end(),
                                [&](const auto& t) { return t.s == c.asiEmpty; }));

        // The comma already fails while loading, so the second box comes without a tick.
        TempProgram comma(program({"LD E0.0\n= A0.0 , A0.1"}));
        shell.nextFile = comma.path();
        window.command(cmdLoad);
        ASSERT_EQ(shell.errors.size(), 2u);
        EXPECT_NE(shell.errors[1].find(c.loadHint), std::string::npos) << shell.errors[1];
    }
}

} // namespace
} // namespace zok
