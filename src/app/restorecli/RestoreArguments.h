#pragma once

#include "zip/ExtractItem.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvellan {

/// What one run of corvellan-restore was asked to do.
struct RestoreArguments
{
    enum class Command
    {
        List,
        Test,
        Extract,
        Help,
    };

    Command command = Command::Help;
    QString keyFile;
    /// Empty: the original location, "/".
    QString targetFolder;
    QString taskId;
    std::optional<int> copyNumber;
    bool pointInTime = false;
    zip::Overwrite overwrite = zip::Overwrite::IfNewer;
    int threads = 2;
    /// Empty when the copy is named by task and copy number.
    QString archive;
    QStringList patterns;

    bool namesCopyByTask() const { return !taskId.isEmpty(); }

    /// The arguments after the program's name; false, with the reason, when they make no valid request.
    static bool parse(const QStringList& arguments, RestoreArguments* parsed, QString* error);
    static QString usage();
};

} // namespace corvellan
