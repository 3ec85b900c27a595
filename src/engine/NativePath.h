#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

namespace corvellan {

/// A path as the file system spells it: the engine's QString paths and the ZIP writer's
/// std::filesystem paths meet through the platform's file-name encoding.
inline std::filesystem::path toNativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

inline QString fromNativePath(const std::filesystem::path& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

} // namespace corvellan
