#pragma once

#include "remote/CopyFtpDeleter.h"

namespace corvellan {

class TraceLog;

/// The FTP deletion of a build without an FTP client: it deletes nothing and says so in the trace, in
/// the form of a failed connection, so that no remote copy is silently taken for deleted.
class CopyFtpUnavailable : public CopyFtpDeleter
{
public:
    explicit CopyFtpUnavailable(const TraceLog& trace);

    void EliminarCopiaFTP(const QString& idBackup, const QString& nroBackup, const QString& ruta,
                          const QString& fileName, const QString& nombrePc, const QString& nombre) override;

private:
    const TraceLog& m_trace;
};

} // namespace corvellan
