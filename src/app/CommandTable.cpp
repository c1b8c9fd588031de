/*
 * Ties commands to their menu texts, keys and help pages, all kept in constant tables. Menus and
 * accelerators go out as spans over these tables, a key stroke becomes a command by a search of
 * the accelerators, and a command becomes its help page by a switch. The way back from a file name
 * to its page runs through the items of "Hilfe" and that same switch. Heading anchors are worked
 * out from the heading's bytes alone.
 */
#include "app/CommandTable.h"

#include <array>

namespace zok {

namespace {

// The key after the tab is only text: what a key does is decided by acceleratorTable, so a changed
// shortcut has to be changed in both. The letter after & selects the item and occurs once in this
// menu, so a new item needs one not yet taken.
constexpr std::array fileItems{
    MenuItem{cmdLoad, "&Laden\tF3"},
    MenuItem{cmdNewProgram, "N&eu\tStrg+N"},
    MenuItem{cmdEditProgram, "Bearbe&iten\tStrg+B"},
    MenuItem{cmdReload, "&Neu laden\tStrg+R"},
    MenuItem{cmdRecentPrograms, "&Zuletzt geöffnet"},
    MenuItem{cmdReloadOnSave, "Beim &Speichern neu laden"},
    MenuItem{0, nullptr},
    MenuItem{cmdLadderView, "&Debugansicht\tF2"},
    MenuItem{cmdPowerFlow, "S&tromfluss\tStrg+E"}, // the option of "KOP", easy to find
    MenuItem{cmdBusView, "&ASI-Status\tF1"},
    MenuItem{cmdCPUView, "&CPU-Status\tF4"},
    MenuItem{cmdVariableTable, "&Variablentabelle\tF11"},
    MenuItem{cmdFaults, "Stö&rungen\tStrg+U"},
    MenuItem{cmdOpenTests, "Prüf&ung öffnen…"},
    MenuItem{cmdRunTests, "&Prüfen\tStrg+T"},
    MenuItem{0, nullptr},
    MenuItem{cmdQuit, "&Beenden"},
};

constexpr std::array timerItems{
    MenuItem{cmdSlower, "&Langsamer\t-"},   MenuItem{cmdFaster, "&Schneller\t+"},
    MenuItem{cmdAutomatic, "&Automatisch"}, MenuItem{0, nullptr},
    MenuItem{cmdManual, "&Manuell"},        MenuItem{cmdStep1, "&1ms\tF6"},
    MenuItem{cmdStep10, "&10 ms\tF7"},      MenuItem{cmdStep100, "&100 ms\tF8"},
    MenuItem{cmdStep1000, "&1000 ms\tF9"},
};

constexpr std::array runItems{
    MenuItem{cmdContinue, "&Continue\tF5"},
    MenuItem{cmdStop, "&Stop\tF10"},
    MenuItem{cmdSingleStep, "&Einzelschritt\tSPACE"},
    MenuItem{0, nullptr},
    MenuItem{cmdReset, "&Reset\tF12"},
};

constexpr std::array helpItems{
    MenuItem{cmdHelpTutorial, "&Erste Schritte\tStrg+0"},
    MenuItem{cmdHelpInstructions, "&Befehlsübersicht\tStrg+1"},
    MenuItem{cmdHelpPlant, "&Anlage und Belegung\tStrg+2"},
    MenuItem{cmdHelpCli, "&zoksim-cli\tStrg+3"},
    MenuItem{cmdHelpEditors, "&Editoren\tStrg+4"},
    MenuItem{cmdHelpFaults, "&Störungen"},
    MenuItem{0, nullptr},
    MenuItem{cmdAbout, "Über ZOK-&Simulator"},
};

constexpr std::array ladderItems{
    MenuItem{cmdPowerFlow, "&Stromfluss\tStrg+E"},
};

const std::array menuTable{
    Menu{"&Datei", fileItems},
    Menu{"&Timer", timerItems},
    Menu{"&Run", runItems},
    Menu{"&Hilfe", helpItems},
};

constexpr std::array acceleratorTable{
    Accelerator{{' ', 0}, cmdSingleStep},
    Accelerator{{'-', 0}, cmdSlower},
    Accelerator{{'+', 0}, cmdFaster},
    Accelerator{{0, 1}, cmdBusView},
    Accelerator{{0, 2}, cmdLadderView},
    Accelerator{{0, 3}, cmdLoad},
    Accelerator{{0, 4}, cmdCPUView},
    Accelerator{{0, 5}, cmdContinue},
    Accelerator{{0, 6}, cmdStep1},
    Accelerator{{0, 7}, cmdStep10},
    Accelerator{{0, 8}, cmdStep100},
    Accelerator{{0, 9}, cmdStep1000},
    Accelerator{{0, 10}, cmdStop},
    Accelerator{{0, 11}, cmdVariableTable},
    Accelerator{{0, 12}, cmdReset},
    Accelerator{{'R', 0, true}, cmdReload},
    Accelerator{{'E', 0, true}, cmdPowerFlow},
    Accelerator{{'T', 0, true}, cmdRunTests},
    Accelerator{{'0', 0, true}, cmdHelpTutorial},
    Accelerator{{'U', 0, true}, cmdFaults},
    Accelerator{{'1', 0, true}, cmdHelpInstructions},
    Accelerator{{'2', 0, true}, cmdHelpPlant},
    Accelerator{{'3', 0, true}, cmdHelpCli},
    Accelerator{{'4', 0, true}, cmdHelpEditors},
    Accelerator{{'N', 0, true}, cmdNewProgram},
    Accelerator{{'B', 0, true}, cmdEditProgram},
};

} // namespace

std::span<const Menu> menus() {
    return menuTable;
}

std::span<const MenuItem> ladderViewItems() {
    return ladderItems;
}

std::span<const Accelerator> accelerators() {
    return acceleratorTable;
}

// A function key is compared by its number and its character is ignored; any other key must match
// the character exactly and carry no function key. Ctrl has to agree in both cases: Strg+E gives
// cmdPowerFlow, while E without Ctrl or Ctrl with F1 gives nothing.
std::optional<int> acceleratorCommand(KeyStroke key) {
    for (const Accelerator& a : acceleratorTable) {
        bool match = a.key.functionKey != 0
                         ? key.functionKey == a.key.functionKey
                         : key.functionKey == 0 && key.character == a.key.character;
        if (match && key.ctrl == a.key.ctrl) return a.command;
    }
    return std::nullopt;
}

// Commands without a page, cmdAbout among them, give nullopt; helpPageOfFile relies on this when
// it passes every item of the menu, the one with command 0 included.
std::optional<HelpPage> helpPage(int command) {
    switch (command) {
    case cmdHelpTutorial:
        return HelpPage{"tutorial.md", "Erste Schritte"};
    case cmdHelpInstructions:
        return HelpPage{"instructions.md", "Befehlsübersicht"};
    case cmdHelpPlant:
        return HelpPage{"plant.md", "Anlage und Belegung"};
    case cmdHelpCli:
        return HelpPage{"zoksim-cli.md", "zoksim-cli"};
    case cmdHelpEditors:
        return HelpPage{"editors.md", "Editoren"};
    case cmdHelpFaults:
        return HelpPage{"faults.md", "Störungen"};
    default:
        return std::nullopt;
    }
}

// Expects the bare file name, compared exactly. A page is found only if its command is in
// helpItems and has a case in helpPage.
std::optional<HelpPage> helpPageOfFile(std::string_view file) {
    // The pages are the items of the menu "Hilfe".
    for (const MenuItem& item : helpItems)
        if (std::optional<HelpPage> page = helpPage(item.command); page && file == page->file)
            return page;
    return std::nullopt;
}

// Works on UTF-8 bytes. Blanks turn into hyphens one by one and other punctuation is dropped, so
// "Timer & Run" becomes "timer--run" with two hyphens. Equal headings get equal anchors, since
// nothing is numbered.
std::string headingAnchor(std::string_view heading) {
    std::string out;
    for (std::size_t i = 0; i < heading.size(); ++i) {
        const auto c = static_cast<unsigned char>(heading[i]);
        if (c >= 'A' && c <= 'Z')
            out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '-';
        else if (c == 0xC3 && i + 1 < heading.size()) {
            // Two-byte letters of Latin-1 stay, the capitals (Ä, Ö, Ü) in lower case.
            auto next = static_cast<unsigned char>(heading[++i]);
            // In UTF-8 these capitals lie 0x20 below their small letters: Ä is C3 84 and becomes
            // C3 A4, ä. The letter ß, C3 9F, is just past the range and stays as it is.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) next += 0x20;
            if (next != 0xB7) { // not the division sign
                out += static_cast<char>(c);
                out += static_cast<char>(next);
            }
        }
    }
    return out;
}

} // namespace zok
