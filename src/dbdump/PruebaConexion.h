#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

struct SheetFields;

/// "Probar Conexión" of the connection sheet: connects with the fields as typed (plain passwords).
class PruebaConexion
{
public:
    /// The boxes to show, in order.
    struct Box
    {
        bool error = false;
        QString text;
    };

    /// Tests the connection; MS SQL first brings `fields.connectionString` in line with the fields
    /// (the sheet stores it back). `service`: the service program tests no PostgreSQL database.
    static QList<Box> probar(SheetFields& fields, const QString& databaseKeyText, bool service = false);
};

} // namespace corvellan
