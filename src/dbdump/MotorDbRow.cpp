/*
 * Copies a row's column map into typed fields, looking the columns up by exact name.
 */
#include "dbdump/MotorDbRow.h"

namespace corvellan {

MotorDbRow MotorDbRow::fromColumns(const QVariantMap& columns)
{
    // An absent or NULL column becomes an empty string.
    auto text = [&](const char* column) { return columns.value(QLatin1String(column)).toString(); };
    MotorDbRow row;
    row.idMotorDb = text("Id_motordb");
    row.motorDB = text("MotorDB");
    // An absent or non-numeric value gives 0 here, not the member's default of 2.
    row.tipoConexion = columns.value(QStringLiteral("TipoConexion")).toInt();
    row.servidorDB = text("ServidorDB");
    row.puertoDB = text("PuertoDB");
    row.nombreDB = text("NombreDB");
    row.userDB = text("UserDB");
    row.passDB = text("PassDB");
    row.connectionString = text("ConnectionString");
    // A BLOB comes back as bytes; the service wrote UTF-8 text into it.
    const QVariant verbose = columns.value(QStringLiteral("Verbose"));
    row.verbose = verbose.typeId() == QMetaType::QByteArray ? QString::fromUtf8(verbose.toByteArray())
                                                            : verbose.toString();
    return row;
}

} // namespace corvellan
