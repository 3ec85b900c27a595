#include "copies/CopyFolder.h"

namespace corvellan {

QString CopyFolder::reasonNotPlainName(const QString& field, const QString& value)
{
    QString why;
    if (value.isEmpty())
        why = QStringLiteral("vacío");
    else if (value.trimmed().isEmpty())
        why = QStringLiteral("en blanco");
    else if (value == QLatin1String(".") || value == QLatin1String(".."))
        why = QStringLiteral("no puede ser \".\" ni \"..\"");
    else if (value.contains(QLatin1Char('/')))
        why = QStringLiteral("contiene \"/\"");
    else if (value.contains(QChar(0)))
        // The system would cut the path at the NUL and act on another file.
        why = QStringLiteral("contiene un carácter nulo");
    else
        return {};
    return field + QStringLiteral(" \"") + value + QStringLiteral("\" no es un nombre de carpeta válido (") +
           why + QLatin1Char(')');
}

QString CopyFolder::reasonNotArchiveName(const QString& fileName)
{
    const QString why = reasonNotPlainName(QStringLiteral("Filename"), fileName);
    if (!why.isEmpty())
        return why;
    if (fileName.size() > 4 && fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return {};
    return QStringLiteral("Filename \"") + fileName +
           QStringLiteral("\" no es un nombre de archivo ZIP válido (debe terminar en \".zip\")");
}

QString CopyFolder::reasonNotPlainNames(const QString& nombrePc, const QString& nombre,
                                        const QString& nroBackup, const QString& fileName)
{
    QString why = reasonNotPlainName(QStringLiteral("Nombre_pc"), nombrePc);
    if (why.isEmpty())
        why = reasonNotPlainName(QStringLiteral("Nombre"), nombre);
    if (why.isEmpty())
        why = reasonNotPlainName(QStringLiteral("Nro_backup"), nroBackup);
    if (why.isEmpty())
        why = reasonNotPlainName(QStringLiteral("Filename"), fileName);
    return why;
}

QString CopyFolder::build(const QString& ruta, const QString& nombrePc, const QString& nombre,
                          const QString& nroBackup, const QString& fileName, QString* reason)
{
    // An empty Ruta would put the copy folder at the root of the file system.
    const QString why = ruta.trimmed().isEmpty() ? QStringLiteral("Ruta \"") + ruta +
                                                       QStringLiteral("\" no es una carpeta válida (vacía)")
                                                 : reasonNotPlainNames(nombrePc, nombre, nroBackup, fileName);
    if (reason)
        *reason = why;
    if (!why.isEmpty())
        return {};
    return join(join(join(ruta, nombrePc), nombre), nroBackup);
}

QString CopyFolder::join(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

} // namespace corvellan
