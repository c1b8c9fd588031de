#include "app/qt/AppSettings.h"

#include <QSettings>
#include <QStringList>

#include "app/MainWindow.h"
#include "app/qt/QtText.h"

namespace zok {

namespace {

QSettings settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zoksim"),
                     QStringLiteral("zoksim"));
}

const QString recentKey = QStringLiteral("recentPrograms");
const QString reloadKey = QStringLiteral("reloadOnSave");

} // namespace

void readAppSettings(MainWindow& logic) {
    QSettings s = settings();
    logic.recentPrograms.clear();
    for (const QString& path : s.value(recentKey).toStringList())
        if (!path.isEmpty() && logic.recentPrograms.size() < MainWindow::recentCount)
            logic.recentPrograms.push_back(toLocalPath(path));
    logic.reloadOnSave = s.value(reloadKey, true).toBool();
}

void writeAppSettings(const MainWindow& logic) {
    QStringList recent;
    for (const std::string& path : logic.recentPrograms)
        recent << fromLocalPath(path);
    QSettings s = settings();
    s.setValue(recentKey, recent);
    s.setValue(reloadKey, logic.reloadOnSave);
}

} // namespace zok
