#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>

namespace corvellan {

/// A file name on Linux is bytes, and not every name is UTF-8 (a Latin-1 "café" is 63 61 66 E9). The
/// engine keeps paths as QString; these turn the bytes into text and back without losing any of them:
/// valid UTF-8 becomes its characters, and each byte that is not part of valid UTF-8 becomes one private
/// use character U+EF80 + (byte - 0x80), which turns back into that byte. Names that hold those private
/// use characters themselves are escaped byte by byte too, so every byte string comes back unchanged.
QString decodePath(const QByteArray& bytes);
QByteArray encodePath(const QString& path);

/// The path for people to read: each byte that is not UTF-8 shown as "\xHH".
QString displayPath(const QString& path);

/// A path as the file system spells it: the engine's QString paths and the ZIP writer's
/// std::filesystem paths meet through the codec above.
inline std::filesystem::path toNativePath(const QString& path)
{
    return std::filesystem::path(encodePath(path).toStdString());
}

inline QString fromNativePath(const std::filesystem::path& path)
{
    return decodePath(QByteArray::fromStdString(path.native()));
}

} // namespace corvellan
