/*
 * Turns bursts of raw file and folder signals into single calls of changed_. Each signal restarts
 * the quiet timer; when it runs out, settle() compares the file's time and size with those last
 * seen and reports a difference. watch() sets the path and the state to compare with.
 */
#include "app/qt/ProgramWatch.h"

#include <QApplication>
#include <QFileInfo>

namespace zok {

ProgramWatch::ProgramWatch(std::function<void()> changed) : changed_(std::move(changed)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    QObject::connect(&watcher_, &QFileSystemWatcher::fileChanged, &quiet_, [this] { touched(); });
    QObject::connect(&watcher_, &QFileSystemWatcher::directoryChanged, &quiet_,
                     [this] { touched(); });
    QObject::connect(&quiet_, &QTimer::timeout, &quiet_, [this] { settle(); });
}

void ProgramWatch::watch(const QString& path) {
    // A burst still pending from the old path must not be settled against the new one.
    quiet_.stop();
    if (QStringList old = watcher_.files() + watcher_.directories(); !old.isEmpty())
        watcher_.removePaths(old);
    path_ = path;
    modified_ = {};
    size_ = -1;
    if (path.isEmpty()) return;
    QFileInfo info(path);
    watcher_.addPath(info.absolutePath());
    if (info.exists()) watcher_.addPath(path);
    moved(); // takes the present state as the one already loaded
}

void ProgramWatch::touched() {
    quiet_.start(); // again: the burst is not over yet
}

void ProgramWatch::settle() {
    if (path_.isEmpty()) return;
    if (QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        quiet_.start();
        return;
    }
    // A file renamed over the old one is a new file to the watcher.
    if (!watcher_.files().contains(path_) && QFileInfo::exists(path_)) watcher_.addPath(path_);
    // moved() comes first so that a vanished file is recorded too (no time, size -1); when it
    // returns, even with its old time and size, that counts as a change.
    if (moved() && QFileInfo::exists(path_)) changed_();
}

bool ProgramWatch::moved() {
    QFileInfo info(path_);
    QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    qint64 size = info.exists() ? info.size() : -1;
    if (modified == modified_ && size == size_) return false;
    modified_ = modified;
    size_ = size;
    return true;
}

} // namespace zok
