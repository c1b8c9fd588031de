#pragma once
#include <string>

namespace zok {

class MainWindow;

// What outlives a run: the recent programs, the reload option and where the views stood, in
// the user's settings.
void readAppSettings(MainWindow& logic);
void writeAppSettings(const MainWindow& logic);

// The test script last chosen for a program ("" for none), kept with the program's path.
std::string readTestScript(const std::string& program);
void writeTestScript(const std::string& program, const std::string& script);

} // namespace zok
