#pragma once

#include <QString>

namespace corvellan {

/// The executable name this platform uses for a program the Windows build names "X.exe".
QString nativeExecutableName(const QString& windowsName);

/// True when two executable names denote the same program: no regard to case or to ".exe".
bool sameExecutableName(const QString& a, const QString& b);

} // namespace corvellan
