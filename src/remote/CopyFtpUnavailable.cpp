#include "remote/CopyFtpUnavailable.h"

#include "process/TraceLog.h"

namespace corvellan {

CopyFtpUnavailable::CopyFtpUnavailable(const TraceLog& trace) : m_trace(trace) {}

void CopyFtpUnavailable::EliminarCopiaFTP(const QString&, const QString&, const QString&, const QString&,
                                          const QString&, const QString&)
{
    m_trace.trace(2, QStringLiteral("Error FTP Connect: \"FTP no disponible en esta versión\""));
}

} // namespace corvellan
