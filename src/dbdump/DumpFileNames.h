#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

/// The names of dump files and of the backup service's server.
class DumpFileNames
{
public:
    /// The dump file of a database of this engine: NombreDB + "_backup.sql" (MySQL, PostgreSQL),
    /// NombreDB + ".BAK" (MS SQL), the file part of the database path with ".GBK" (InterBase) or ".FBK"
    /// (Firebird). Empty for any other engine.
    static QString nombreArchivo(const QString& motorDB, const QString& nombreDB);

    /// The file part of a database path: after the last "\", ":" or "/".
    static QString parteArchivo(const QString& path);

    /// The name itself when no name in `taken` is the same (ignoring case, as the archive is restored
    /// on systems that ignore it); otherwise the first free "<stem>_<n><extension>" from n = 2.
    static QString nombreLibre(const QString& name, const QStringList& taken);

    /// True for a name that stays inside the working folder: not empty, not "." or "..", no separator.
    static bool esNombrePlano(const QString& name);

    /// The InterBase server name: ServidorDB + "/" + PuertoDB unless the port is 3050 or below 1
    /// (or not a number), then ServidorDB alone.
    static QString servidorInterBase(const QString& servidorDB, const QString& puertoDB);
};

} // namespace corvellan
