#pragma once

#include <QString>
#include <QVariantMap>

namespace corvellan {

/// One row of motordb as a dump reads it.
struct MotorDbRow
{
    QString idMotorDb;
    QString motorDB;
    int tipoConexion = 2;
    QString servidorDB;
    QString puertoDB;
    QString nombreDB;
    QString userDB;
    /// Scrambled with the database-password key; empty means no password.
    QString passDB;
    /// MS SQL only; its Password item is scrambled.
    QString connectionString;
    QString verbose;

    static MotorDbRow fromColumns(const QVariantMap& columns);
};

} // namespace corvellan
