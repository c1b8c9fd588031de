#pragma once

namespace zok {

class MainWindow;

// What outlives a run: the recent programs and the reload option, in the user's settings.
void readAppSettings(MainWindow& logic);
void writeAppSettings(const MainWindow& logic);

} // namespace zok
