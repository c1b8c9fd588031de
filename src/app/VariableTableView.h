#pragma once
#include <string>

namespace zok {

class Shell;
class VariableTable;

// The window "Variablentabelle" without a toolkit: the texts of its rows and what its
// controls do. The table and its forces belong to the main window, so closing the window
// loses nothing; a refusal shows its text in the error box and changes nothing.
class VariableTableView {
public:
    VariableTableView(VariableTable& table, Shell& shell, VariableTableView** handleSlot);
    ~VariableTableView();
    VariableTableView(const VariableTableView&) = delete;
    VariableTableView& operator=(const VariableTableView&) = delete;

    struct RowTexts {
        std::string operand, format;
        std::string value;      // live, with " F" while forced
        std::string forceValue; // what the row forces, or empty
    };
    int rows() const;
    RowTexts row(int i) const;

    // The format "" is the operand's own. Operands and values are taken without the blanks
    // around them. Each answers false when refused.
    bool add(const std::string& operand, const std::string& format);
    bool edit(int i, const std::string& operand, const std::string& format);
    bool remove(int i);
    bool force(int i, const std::string& value);
    bool unforce(int i);
    bool save(const std::string& path);
    bool load(const std::string& path);

    // The formats a row can take, in the order the window offers them.
    static constexpr const char* formats[] = {"BOOL", "DEZ", "HEX", "BIN", "GLEIT"};

    VariableTable& table;
    VariableTableView** handleSlot; // the main window's variable for this window

private:
    template <class Action> bool guarded(Action&& action);

    Shell& shell_;
};

} // namespace zok
