#include "copies/CopyFolder.h"

#include "process/LogTexts.h"

namespace corvellan {

namespace {

QString worded(const char* spanish, CopyFolder::Wording wording)
{
    return wording == CopyFolder::Wording::OfTheLog ? logText(spanish) : QString::fromUtf8(spanish);
}

} // namespace

QString CopyFolder::reasonNotPlainName(const QString& field, const QString& value, Wording wording)
{
    const char* why = nullptr;
    if (value.isEmpty())
        why = QT_TRANSLATE_NOOP("LogTexts", "vacío");
    else if (value.trimmed().isEmpty())
        why = QT_TRANSLATE_NOOP("LogTexts", "en blanco");
    else if (value == QLatin1String(".") || value == QLatin1String(".."))
        why = QT_TRANSLATE_NOOP("LogTexts", "no puede ser \".\" ni \"..\"");
    else if (value.contains(QLatin1Char('/')))
        why = QT_TRANSLATE_NOOP("LogTexts", "contiene \"/\"");
    else if (value.contains(QChar(0)))
        // The system would cut the path at the NUL and act on another file.
        why = QT_TRANSLATE_NOOP("LogTexts", "contiene un carácter nulo");
    else
        return {};
    return worded(QT_TRANSLATE_NOOP("LogTexts", "%1 \"%2\" no es un nombre de carpeta válido (%3)"), wording)
        .arg(field, value, worded(why, wording));
}

QString CopyFolder::reasonNotArchiveName(const QString& fileName, Wording wording)
{
    const QString why = reasonNotPlainName(QStringLiteral("Filename"), fileName, wording);
    if (!why.isEmpty())
        return why;
    if (fileName.size() > 4 && fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return {};
    return worded(QT_TRANSLATE_NOOP(
                      "LogTexts",
                      "Filename \"%1\" no es un nombre de archivo ZIP válido (debe terminar en \".zip\")"),
                  wording)
        .arg(fileName);
}

QString CopyFolder::reasonNotPlainNames(const QString& nombrePc, const QString& nombre,
                                        const QString& nroBackup, const QString& fileName, Wording wording)
{
    QString why = reasonNotPlainName(QStringLiteral("Nombre_pc"), nombrePc, wording);
    if (why.isEmpty())
        why = reasonNotPlainName(QStringLiteral("Nombre"), nombre, wording);
    if (why.isEmpty())
        why = reasonNotPlainName(QStringLiteral("Nro_backup"), nroBackup, wording);
    if (why.isEmpty())
        why = reasonNotPlainName(QStringLiteral("Filename"), fileName, wording);
    return why;
}

QString CopyFolder::build(const QString& ruta, const QString& nombrePc, const QString& nombre,
                          const QString& nroBackup, const QString& fileName, QString* reason,
                          QString* reasonInLog)
{
    const auto reasonIn = [&](Wording wording) {
        // An empty Ruta would put the copy folder at the root of the file system.
        return ruta.trimmed().isEmpty()
                   ? worded(QT_TRANSLATE_NOOP("LogTexts", "Ruta \"%1\" no es una carpeta válida (vacía)"),
                            wording)
                         .arg(ruta)
                   : reasonNotPlainNames(nombrePc, nombre, nroBackup, fileName, wording);
    };
    const QString why = reasonIn(Wording::Spanish);
    if (reason)
        *reason = why;
    if (reasonInLog)
        *reasonInLog = why.isEmpty() ? QString() : reasonIn(Wording::OfTheLog);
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
