#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zok {

// Command ids of the menu and the keys.
enum Command : int {
    cmdLoad = 101,
    cmdSlower = 102,
    cmdQuit = 103,
    cmdFaster = 104,
    cmdContinue = 105,
    cmdStop = 106,
    cmdSingleStep = 107,
    cmdLadderView = 108,
    cmdReset = 109,
    cmdAutomatic = 110,
    cmdManual = 111,
    cmdStep1 = 112,
    cmdStep10 = 113,
    cmdStep100 = 114,
    cmdStep1000 = 115,
    cmdBusView = 116,
    cmdCPUView = 117,
    // Added beyond the specified menu.
    cmdReload = 120,
    cmdReloadOnSave = 121,
    cmdRecentPrograms = 129, // the submenu; its items are cmdRecent1 + i
    cmdRecent1 = 130,
    cmdRecentLast = 134,
    cmdVariableTable = 140,
    cmdPowerFlow = 141,        // a view option of the window "KOP", in its context menu
    cmdHelpInstructions = 150, // the menu "Hilfe": the documentation's pages, and the about box
    cmdHelpPlant = 151,
    cmdHelpCli = 152,
    cmdAbout = 153,
    cmdHelpTutorial = 154, // "Erste Schritte", the first page of the menu "Hilfe"
    cmdHelpEditors = 155,  // the page on using the language server from editors
    cmdHelpFaults = 158,   // the fault page
    cmdFaults = 190,       // the window "Störungen"
    cmdOpenTests = 180,    // "Prüfung öffnen…": a test script for the window "Prüfung"
    cmdRunTests = 181,     // "Prüfen": its cases against the loaded program
    cmdNewProgram = 160,   // the program window on a new program
    cmdEditProgram = 161,  // the program window on the loaded program's file
};

// A menu item; command 0 is a separator. The text after the tab names the key.
struct MenuItem {
    int command;
    const char* text;
};

struct Menu {
    const char* title;
    std::span<const MenuItem> items;
};

std::span<const Menu> menus();

// The context menu of the view "KOP".
std::span<const MenuItem> ladderViewItems();

// A key as the accelerators see it: a typed character, or a function key 1..12. With Ctrl
// held, the character is the key's letter in upper case or its digit; a Ctrl stroke never
// matches a plain one.
struct KeyStroke {
    char character = 0;
    int functionKey = 0;
    bool ctrl = false;
};

struct Accelerator {
    KeyStroke key;
    int command;
};

std::span<const Accelerator> accelerators();

// The command a key stands for, if it is an accelerator.
std::optional<int> acceleratorCommand(KeyStroke key);

// A page of the documentation the menu "Hilfe" shows: its file in docs/ and its window's title.
struct HelpPage {
    const char* file;
    const char* title;
};

// The page of a command of the menu "Hilfe"; none for the about box and other commands.
std::optional<HelpPage> helpPage(int command);
// The page shown from that file of docs/ (its name without a folder); none for others.
std::optional<HelpPage> helpPageOfFile(std::string_view file);

// The name a link to a heading uses after its '#', as the pages' links write it: lower
// case, blanks as '-', and only letters, digits, '-' and '_' kept.
std::string headingAnchor(std::string_view heading);

} // namespace zok
