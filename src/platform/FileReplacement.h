#pragma once

#include <QByteArray>
#include <QString>

namespace corvellan {

/// Replaces a small file (a log, the alarm file, a settings file) with new contents, or leaves it as it
/// was: the bytes go into a temporary file beside it, every write and the flush to the disk (fsync) are
/// checked, and only then does a rename put the new file in place. A full disk or a failing device
/// therefore never leaves an empty or cut file where a whole one stood. False, with the reason, when
/// the file was not replaced. A new file gets the permissions the process's umask allows; a replaced
/// one keeps its own, and its group when the process may give it. A file meant for its owner alone
/// passes `ownerOnly` and is 0600 either way.
bool replaceFile(const QString& path, const QByteArray& contents, QString* error = nullptr,
                 bool ownerOnly = false);

} // namespace corvellan
