#pragma once

namespace zok {

class MainWindow;

// What outlives a run: the recent programs, the reload option and where the views stood, in
// the user's settings.
void readAppSettings(MainWindow& logic);
void writeAppSettings(const MainWindow& logic);

} // namespace zok
