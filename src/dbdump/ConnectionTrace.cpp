#include "dbdump/ConnectionTrace.h"

#include "catalogue/ConnectionString.h"
#include "dbdump/MotorDbRow.h"
#include "process/TraceLog.h"

namespace corvellan {

void ConnectionTrace::clientDump(const TraceLog& trace, const MotorDbRow& row)
{
    trace.trace(5, QStringLiteral("Motor    DB: ") + row.motorDB);
    trace.trace(5, QStringLiteral("Servidor DB: ") + row.servidorDB);
    trace.trace(5, QStringLiteral("Puerto   DB: ") + row.puertoDB);
    trace.trace(5, QStringLiteral("Nombre   DB: ") + row.nombreDB);
}

void ConnectionTrace::serverBackup(const TraceLog& trace, const MotorDbRow& row)
{
    trace.trace(5, QStringLiteral("Motor    DB  : ") + row.motorDB);
    if (row.tipoConexion == 1) {
        trace.trace(5, QStringLiteral("Tipo Conexion: 1 (Local)"));
    } else if (row.tipoConexion == 2) {
        trace.trace(5, QStringLiteral("Tipo Conexion: 2 (TCP/IP)"));
        trace.trace(5, QStringLiteral("Servidor DB  : ") + row.servidorDB);
        trace.trace(5, QStringLiteral("Puerto   DB  : ") + row.puertoDB);
    }
    trace.trace(5, QStringLiteral("Nombre   DB  : ") + row.nombreDB);
    trace.trace(5, QStringLiteral("User     DB  : ") + row.userDB);
    if (row.motorDB == QLatin1String("MS SQL"))
        trace.trace(5, QStringLiteral("ConnectionString : ") + maskConnectionPassword(row.connectionString));
}

} // namespace corvellan
