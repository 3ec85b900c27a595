#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvellan {

/// Reading the detailed listing (LIST) of an FTP directory.
namespace FtpListing {

/// The listing's lines, without line ends and without empty lines.
QStringList lines(const QByteArray& listing);

/// The size of file `name` in a Unix-style ("-rw-r--r-- 1 user group SIZE Mon DD HH:MM name") or
/// DOS-style ("MM-DD-YY HH:MMAM SIZE name") listing, read by fields rather than fixed columns; the last
/// matching line wins, directories never match.
std::optional<qint64> sizeOf(const QByteArray& listing, const QString& name);

} // namespace FtpListing
} // namespace corvellan
