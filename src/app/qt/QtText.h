#pragma once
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

} // namespace zok
