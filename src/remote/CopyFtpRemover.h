#pragma once

#include "remote/CopyFtpDeleter.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace corvellan {

class FtpClient;
class Registry;
class SqliteDatabase;
class TraceLog;
class UiPort;

/// Deletes copies kept on FTP sites. The session stays open for the next deletion, which goes on over
/// it only when it is for the same site and account; any other deletion opens its own.
class CopyFtpRemover : public CopyFtpDeleter
{
public:
    /// `inRun` says whether a run is in progress (its windows then show the deletion).
    CopyFtpRemover(SqliteDatabase& catalogue, const Registry& hklm, UiPort& ui, const TraceLog& trace,
                   std::function<bool()> inRun);
    ~CopyFtpRemover() override;

    void EliminarCopiaFTP(const QString& idBackup, const QString& nroBackup, const QString& ruta,
                          const QString& fileName, const QString& nombrePc, const QString& nombre) override;

private:
    /// A session with the task's site, logged on; null when that failed (and was traced).
    FtpClient* sessionFor(const QString& idBackup);
    bool deleteFiles(FtpClient& client, const QStringList& toDirectory, const QStringList& names,
                     const QString& nroBackup, const QString& baseName);
    /// Runs commands; a refusal whose text is "Command okay" counts as done.
    bool run(FtpClient& client, const QStringList& commands);
    QString message(const FtpClient& client) const;

    SqliteDatabase& m_catalogue;
    const Registry& m_hklm;
    UiPort& m_ui;
    const TraceLog& m_trace;
    std::function<bool()> m_inRun;
    std::unique_ptr<FtpClient> m_client;
};

} // namespace corvellan
