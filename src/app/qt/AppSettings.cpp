/*
 * Moves the window's lasting choices between the MainWindow fields and the user's settings.
 * Reading replaces the fields and writing replaces the stored values, so writing before the first
 * read would store whatever the fields hold at that time. Test scripts bypass the window: they sit
 * in one map from program path to script path.
 */
#include "app/qt/AppSettings.h"

#include <QRect>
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
const QString viewsGroup = QStringLiteral("views");
const QString testsKey = QStringLiteral("testScripts");

} // namespace

void readAppSettings(MainWindow& logic) {
    QSettings s = settings();
    logic.recentPrograms.clear();
    for (const QString& path : s.value(recentKey).toStringList())
        if (!path.isEmpty() && logic.recentPrograms.size() < MainWindow::recentCount)
            logic.recentPrograms.push_back(toLocalPath(path));
    logic.reloadOnSave = s.value(reloadKey, true).toBool();
    logic.viewPlaces.clear();
    s.beginGroup(viewsGroup);
    for (const char* title : {"KOP", "ASI", "CPU"}) {
        // A missing or unreadable entry gives an empty rectangle, so the view gets no place here.
        const QRect r = s.value(QLatin1String(title)).toRect();
        if (r.width() > 0 && r.height() > 0)
            logic.viewPlaces[title] = ViewPlace{r.x(), r.y(), r.width(), r.height()};
    }
    s.endGroup();
}

void writeAppSettings(const MainWindow& logic) {
    QStringList recent;
    for (const std::string& path : logic.recentPrograms)
        recent << fromLocalPath(path);
    QSettings s = settings();
    s.setValue(recentKey, recent);
    s.setValue(reloadKey, logic.reloadOnSave);
    // Drops the whole group first, or a view no longer in viewPlaces would keep its old entry.
    s.remove(viewsGroup);
    s.beginGroup(viewsGroup);
    for (const auto& [title, place] : logic.viewPlaces)
        s.setValue(QString::fromStdString(title),
                   QRect(place.x, place.y, place.width, place.height));
    s.endGroup();
}

std::string readTestScript(const std::string& program) {
    return toLocalPath(settings().value(testsKey).toMap().value(fromLocalPath(program)).toString());
}

void writeTestScript(const std::string& program, const std::string& script) {
    QSettings s = settings();
    // The map is stored as one value, so it is read, changed and written back whole; an entry for
    // the same program is replaced.
    QVariantMap scripts = s.value(testsKey).toMap();
    scripts.insert(fromLocalPath(program), fromLocalPath(script));
    s.setValue(testsKey, scripts);
}

} // namespace zok
