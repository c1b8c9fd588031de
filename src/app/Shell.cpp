/*
 * Opens a view without placing it; InfoWnd must be complete here, since unique_ptr may delete it.
 */
#include "app/Shell.h"

#include <utility>

#include "views/InfoWnd.h"

namespace zok {

void Shell::openViewAt(const char* title, std::unique_ptr<InfoWnd> view, const ViewPlace& place,
                       bool again) {
    (void)place;
    (void)again;
    openView(title, std::move(view));
}

} // namespace zok
