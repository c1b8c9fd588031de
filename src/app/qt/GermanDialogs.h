#pragma once

class QCoreApplication;

namespace zok {

// Qt's own texts (file dialog, message box buttons) in German, as every text of the program
// is; and numbers formatted the C way whatever the user's locale, as the panel and the
// program texts expect a decimal point. False when Qt's German catalogue is not installed.
bool useGermanDialogs(QCoreApplication& app);

} // namespace zok
