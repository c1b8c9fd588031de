#pragma once
#include <QFile>
#include <QString>
#include <string>
#include <string_view>

namespace zok {

// The logic's texts are UTF-8; the length is passed, as they may hold NUL bytes.
inline QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string toUtf8(const QString& s) {
    return s.toUtf8().toStdString();
}

// File paths are the file system's bytes, not UTF-8.
inline QString fromLocalPath(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

inline std::string toLocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace zok
