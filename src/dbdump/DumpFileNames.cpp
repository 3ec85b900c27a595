#include "dbdump/DumpFileNames.h"

namespace corvellan {

namespace {

QString withExtension(const QString& fileName, const QString& extension)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + extension;
}

} // namespace

QString DumpFileNames::parteArchivo(const QString& path)
{
    qsizetype cut = -1;
    for (const QChar separator : {QLatin1Char('\\'), QLatin1Char(':'), QLatin1Char('/')})
        cut = std::max(cut, path.lastIndexOf(separator));
    return path.mid(cut + 1);
}

QString DumpFileNames::nombreArchivo(const QString& motorDB, const QString& nombreDB)
{
    if (motorDB == QLatin1String("MySQL") || motorDB == QLatin1String("PostgreSQL"))
        return nombreDB + QStringLiteral("_backup.sql");
    if (motorDB == QLatin1String("MS SQL"))
        return nombreDB + QStringLiteral(".BAK");
    if (motorDB == QLatin1String("InterBase"))
        return withExtension(parteArchivo(nombreDB), QStringLiteral(".GBK"));
    if (motorDB == QLatin1String("Firebird"))
        return withExtension(parteArchivo(nombreDB), QStringLiteral(".FBK"));
    return {};
}

QString DumpFileNames::nombreLibre(const QString& name, const QStringList& taken)
{
    if (!taken.contains(name, Qt::CaseInsensitive))
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(n) + extension;
        if (!taken.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

bool DumpFileNames::esNombrePlano(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString DumpFileNames::servidorInterBase(const QString& servidorDB, const QString& puertoDB)
{
    const int port = puertoDB.trimmed().toInt();
    if (port == 3050 || port < 1)
        return servidorDB;
    return servidorDB + QLatin1Char('/') + QString::number(port);
}

} // namespace corvellan
