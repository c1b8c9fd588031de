/*
 * Connects the variable table window to a VariableTable, without any toolkit code. Input is
 * trimmed, its row index is checked, and the change runs through guarded, which turns a
 * CPUException into an error box and a false result. The view owns neither the table nor the
 * shell, so both must outlive it.
 */
#include "app/VariableTableView.h"

#include "app/ErrorBoxText.h"
#include "app/Shell.h"
#include "core/CPUException.h"
#include "views/VariableTable.h"

namespace zok {

namespace {

// For two blanks, "M0.1" and a tab, first is 2 and the last index 5, so 4 characters are kept.
// Text of blanks alone gives an empty string.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

// Here, where the view is a complete type: the default drops the view it is given.
void Shell::openVariableTable(std::unique_ptr<VariableTableView> view) {
    (void)view;
}

VariableTableView::VariableTableView(VariableTable& t, Shell& shell, VariableTableView** slot)
    : table(t), handleSlot(slot), shell_(shell) {}

VariableTableView::~VariableTableView() {
    // The slot is cleared only if it still points here, so a newer view registered in it is not
    // lost.
    if (handleSlot != nullptr && *handleSlot == this) *handleSlot = nullptr;
}

int VariableTableView::rows() const {
    return table.size();
}

// The index is not checked here, unlike in the editing methods; it must lie between 0 and rows() -
// 1.
VariableTableView::RowTexts VariableTableView::row(int i) const {
    const VariableTable::Row& r = table.row(i);
    return {r.operand, formatName(r.format), table.shownValue(i),
            r.forceValue && table.isForced(i) ? *r.forceValue : std::string()};
}

// Other exception types pass through to the caller.
template <class Action> bool VariableTableView::guarded(Action&& action) {
    try {
        action();
        return true;
    } catch (const CPUException& e) {
        shell_.showTableError(errorBoxText(e.message(), e.place()));
    }
    return false;
}

bool VariableTableView::add(const std::string& operand, const std::string& format) {
    // parseFormat is called inside the action, so a CPUException from it is reported too.
    return guarded([&] { table.add(trimmed(operand), parseFormat(format)); });
}

bool VariableTableView::edit(int i, const std::string& operand, const std::string& format) {
    // A bad index is refused without an error box.
    if (i < 0 || i >= rows()) return false;
    return guarded([&] { table.edit(i, trimmed(operand), parseFormat(format)); });
}

bool VariableTableView::remove(int i) {
    if (i < 0 || i >= rows()) return false;
    return guarded([&] { table.remove(i); });
}

bool VariableTableView::force(int i, const std::string& value) {
    if (i < 0 || i >= rows()) return false;
    return guarded([&] { table.force(i, trimmed(value)); });
}

bool VariableTableView::unforce(int i) {
    if (i < 0 || i >= rows()) return false;
    return guarded([&] { table.unforce(i); });
}

bool VariableTableView::save(const std::string& path) {
    // Unlike operands and values, the path is passed on untrimmed, since blanks can belong to a
    // file name.
    return guarded([&] { table.saveFile(path); });
}

bool VariableTableView::load(const std::string& path) {
    return guarded([&] { table.loadFile(path); });
}

} // namespace zok
