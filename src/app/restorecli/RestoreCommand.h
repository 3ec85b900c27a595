#pragma once

#include "app/restorecli/CopySource.h"
#include "app/restorecli/RestoreArguments.h"
#include "restore/RestoreProgress.h"
#include "restore/RestoreSet.h"

#include <QString>
#include <QStringList>

#include <string>

namespace corvellan {

/// One run of corvellan-restore: finds the copy and its key, then lists, tests or extracts it. Results go
/// to standard output, one line for each problem to standard error.
class RestoreCommand
{
public:
    enum ExitStatus
    {
        AllGood = 0,
        BadEntries = 1,
        CannotRead = 2,
        Interrupted = 130,
    };

    RestoreCommand(const RestoreArguments& arguments, const RestoreCancel& cancel);

    ExitStatus run();

private:
    bool findKey();
    bool askKey();
    ExitStatus list();
    ExitStatus test();
    ExitStatus extract();
    void printHeader();
    /// The refused names, as bad entries; their count.
    int reportRefused();

    static void out(const QString& line);
    static void problem(const QString& line);

    const RestoreArguments& m_arguments;
    const RestoreCancel& m_cancel;
    CopySource m_source;
    RestoreSet m_set;
    std::string m_key;
};

} // namespace corvellan
