// The browser edition's entry points: main builds the simulation and its window logic once,
// then the page calls in from its events and animation frames.
#include <emscripten.h>

#include <chrono>
#include <iterator>
#include <memory>
#include <string>

#include "app/CommandTable.h"
#include "app/PlantPanel.h"
#include "app/VariableTableView.h"
#include "app/web/WebPage.h"
#include "fieldbus/BusRandom.h"

namespace {

std::unique_ptr<zok::WebPage> page;

const zok::MenuItem* menuItem(int menu, int item) {
    const auto menus = zok::menus();
    if (menu < 0 || static_cast<std::size_t>(menu) >= menus.size()) return nullptr;
    const auto items = menus[static_cast<std::size_t>(menu)].items;
    if (item < 0 || static_cast<std::size_t>(item) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(item)];
}

const zok::PlantPanel::ControlLayout* control(int i) {
    const auto controls = zok::PlantPanel::controls();
    if (i < 0 || static_cast<std::size_t>(i) >= controls.size()) return nullptr;
    return &controls[static_cast<std::size_t>(i)];
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void zok_frame(double nowMs) {
    page->frame(nowMs);
}

// A program file the page has put into its file system.
EMSCRIPTEN_KEEPALIVE int zok_load(const char* path) {
    const bool loaded = page->window.loadProgram(path);
    page->statusChanged();
    return loaded ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zok_command(int id) {
    page->window.command(id);
    page->statusChanged();
}

EMSCRIPTEN_KEEPALIVE int zok_enabled(int id) {
    return page->window.isEnabled(id) ? 1 : 0;
}

// -1 for an item that is no option.
EMSCRIPTEN_KEEPALIVE int zok_checked(int id) {
    const std::optional<bool> on = page->window.isChecked(id);
    return on ? (*on ? 1 : 0) : -1;
}

// 1 when the key is an accelerator (used up, whether its command ran or not).
EMSCRIPTEN_KEEPALIVE int zok_accelerator(int character, int functionKey, int ctrl) {
    const bool used = page->window.accelerator(
        zok::KeyStroke{static_cast<char>(character), functionKey, ctrl != 0});
    if (used) page->statusChanged();
    return used ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zok_mouse_down(int x, int y) {
    page->window.mouseDown(x, y);
}

EMSCRIPTEN_KEEPALIVE void zok_type_char(int c) {
    page->window.typeChar(static_cast<char>(c));
}

// 0..5: Page Up, Page Down, Left, Up, Right, Down.
EMSCRIPTEN_KEEPALIVE void zok_key_down(int key) {
    if (key >= 0 && key <= 5) page->window.keyDown(static_cast<zok::PanelInputs::Key>(key));
}

EMSCRIPTEN_KEEPALIVE void zok_clicked(int kind, int index) {
    page->window.clicked(zok::Control{static_cast<zok::ControlKind>(kind), index});
}

EMSCRIPTEN_KEEPALIVE int zok_menu_count() {
    return static_cast<int>(zok::menus().size());
}

EMSCRIPTEN_KEEPALIVE const char* zok_menu_title(int menu) {
    return zok::menus()[static_cast<std::size_t>(menu)].title;
}

EMSCRIPTEN_KEEPALIVE int zok_menu_size(int menu) {
    return static_cast<int>(zok::menus()[static_cast<std::size_t>(menu)].items.size());
}

EMSCRIPTEN_KEEPALIVE int zok_menu_command(int menu, int item) {
    const zok::MenuItem* m = menuItem(menu, item);
    return m ? m->command : 0;
}

EMSCRIPTEN_KEEPALIVE const char* zok_menu_text(int menu, int item) {
    const zok::MenuItem* m = menuItem(menu, item);
    return m && m->text ? m->text : "";
}

// The context menu of the view "KOP".
EMSCRIPTEN_KEEPALIVE int zok_ladder_menu_size() {
    return static_cast<int>(zok::ladderViewItems().size());
}

EMSCRIPTEN_KEEPALIVE int zok_ladder_menu_command(int item) {
    const auto items = zok::ladderViewItems();
    return item >= 0 && static_cast<std::size_t>(item) < items.size()
               ? items[static_cast<std::size_t>(item)].command
               : 0;
}

EMSCRIPTEN_KEEPALIVE const char* zok_ladder_menu_text(int item) {
    const auto items = zok::ladderViewItems();
    return item >= 0 && static_cast<std::size_t>(item) < items.size() &&
                   items[static_cast<std::size_t>(item)].text
               ? items[static_cast<std::size_t>(item)].text
               : "";
}

// The recent program i (0 the newest), or "" past the end.
EMSCRIPTEN_KEEPALIVE const char* zok_recent(int i) {
    const auto& recent = page->window.recentPrograms;
    return i >= 0 && static_cast<std::size_t>(i) < recent.size()
               ? recent[static_cast<std::size_t>(i)].c_str()
               : "";
}

EMSCRIPTEN_KEEPALIVE void zok_add_recent(const char* path, int reloadOnSave) {
    auto& recent = page->window.recentPrograms;
    if (recent.size() < zok::MainWindow::recentCount) recent.emplace_back(path);
    page->window.reloadOnSave = reloadOnSave != 0;
}

EMSCRIPTEN_KEEPALIVE int zok_control_count() {
    return static_cast<int>(zok::PlantPanel::controls().size());
}

// 0 kind, 1 index, 2..5 x, y, width, height, 6 checked at start.
EMSCRIPTEN_KEEPALIVE int zok_control_value(int i, int what) {
    const zok::PlantPanel::ControlLayout* c = control(i);
    if (!c) return 0;
    switch (what) {
    case 0:
        return static_cast<int>(c->control.kind);
    case 1:
        return c->control.index;
    case 2:
        return c->rect.x;
    case 3:
        return c->rect.y;
    case 4:
        return c->rect.width;
    case 5:
        return c->rect.height;
    default:
        return c->checkedAtStart ? 1 : 0;
    }
}

EMSCRIPTEN_KEEPALIVE const char* zok_control_caption(int i) {
    const zok::PlantPanel::ControlLayout* c = control(i);
    return c && c->caption ? c->caption : "";
}

EMSCRIPTEN_KEEPALIVE void zok_view_close(int id) {
    page->closeViewWindow(id);
}

// A ScrollAxis and a ScrollRequest, as the view windows' wheel and bars give them; the thumb's
// position for the thumb requests.
EMSCRIPTEN_KEEPALIVE void zok_view_scroll(int id, int axis, int request, int thumb) {
    if (zok::WebView* v = page->view(id))
        v->view->scroll(static_cast<zok::ScrollAxis>(axis),
                        static_cast<zok::ScrollRequest>(request), thumb);
}

// A ViewKey: Page Up, Page Down, End, Home, Up, Down, Left, Right.
EMSCRIPTEN_KEEPALIVE void zok_view_key(int id, int key) {
    if (zok::WebView* v = page->view(id))
        if (key >= 0 && key <= 7) v->view->keyDown(static_cast<zok::ViewKey>(key));
}

// The window "Variablentabelle": its rows and what its buttons do. Each answers 0 when
// refused (the error box then says why).
EMSCRIPTEN_KEEPALIVE int zok_table_rows() {
    return page->table() ? page->table()->rows() : 0;
}

// 0 operand, 1 format, 2 value, 3 force value; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zok_table_cell(int row, int column) {
    static std::string cell;
    zok::VariableTableView* t = page->table();
    if (!t || row < 0 || row >= t->rows()) return "";
    const zok::VariableTableView::RowTexts r = t->row(row);
    cell = column == 0 ? r.operand : column == 1 ? r.format : column == 2 ? r.value : r.forceValue;
    return cell.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* zok_table_format(int i) {
    constexpr auto& formats = zok::VariableTableView::formats;
    return i >= 0 && i < int(std::size(formats)) ? formats[i] : "";
}

EMSCRIPTEN_KEEPALIVE int zok_table_add(const char* operand, const char* format) {
    return page->table() && page->table()->add(operand, format) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zok_table_edit(int row, const char* operand, const char* format) {
    return page->table() && page->table()->edit(row, operand, format) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zok_table_remove(int row) {
    return page->table() && page->table()->remove(row) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zok_table_force(int row, const char* value) {
    const int done = page->table() && page->table()->force(row, value) ? 1 : 0;
    page->statusChanged();
    return done;
}

EMSCRIPTEN_KEEPALIVE int zok_table_unforce(int row) {
    const int done = page->table() && page->table()->unforce(row) ? 1 : 0;
    page->statusChanged();
    return done;
}

// The page turns a saved file into a download, and puts a picked one where load reads it.
EMSCRIPTEN_KEEPALIVE int zok_table_save(const char* path) {
    return page->table() && page->table()->save(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int zok_table_load(const char* path) {
    return page->table() && page->table()->load(path) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zok_table_close() {
    page->closeTable();
}

} // extern "C"

int main() {
    page = std::make_unique<zok::WebPage>();
    // Seeded from the clock, as the desktop's bus is.
    page->simulation.random().seed(
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The page goes on after main: its frames and events call in.
    return 0;
}
