#pragma once

#include "process/ShownAndLogged.h"
#include "remote/FtpAccount.h"

#include <QList>

#include <QString>
#include <QStringList>

namespace corvellan {

class RunContext;

/// The checks of a copy just uploaded to an FTP site: the sizes the server reports against the local
/// files, and the download of the copy for reading it back. One session for both.
class FtpCopyCheck
{
public:
    FtpCopyCheck(RunContext& run, FtpAccount account);

    /// Each of the archive `fileName` and its `volumes` numbered volumes in `remoteDirectory` against its
    /// local piece beside `localArchive`. One fault text per file whose size differs or cannot be told;
    /// `unknown` gets the files the server gives no size for (such a server is no fault).
    QList<ShownAndLogged> compareSizes(const QString& remoteDirectory, const QString& localArchive,
                                       const QString& fileName, int volumes, QStringList* unknown);

    /// Downloads the archive and its volumes into `localFolder`, as the byte phase of the run's progress;
    /// false with the reason when a file did not arrive whole or the run was cancelled.
    bool download(const QString& remoteDirectory, const QString& fileName, int volumes,
                  const QString& localFolder, ShownAndLogged* error);

    /// The files of the copy: the volumes first, then the archive.
    static QStringList pieceNames(const QString& fileName, int volumes);

private:
    RunContext& m_run;
    FtpAccount m_account;
};

} // namespace corvellan
