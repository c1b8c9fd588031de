#pragma once
#include <QDateTime>
#include <QFileSystemWatcher>
#include <QString>
#include <QTimer>
#include <functional>

namespace zok {

// Watches the loaded program file and reports once an editor has finished saving it.
// Editors save in bursts (truncate and write, or write a new file and rename it over the old
// one, which ends a plain file watch), so the folder is watched as well, a change is reported
// only after a short quiet time, and only when the file's time or size really moved. While a
// dialog or a menu is open the report waits for it.
class ProgramWatch {
public:
    explicit ProgramWatch(std::function<void()> changed);

    // An empty path stops watching.
    void watch(const QString& path);

    static constexpr int quietMs = 200;

private:
    void touched();
    void settle();
    bool moved();

    std::function<void()> changed_;
    QFileSystemWatcher watcher_;
    QTimer quiet_;
    QString path_;
    QDateTime modified_;
    qint64 size_ = -1;
};

} // namespace zok
