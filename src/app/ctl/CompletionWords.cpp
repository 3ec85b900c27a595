#include "app/ctl/CompletionWords.h"

#include "app/ctl/CtlCommandTable.h"
#include "app/ctl/CtlOutput.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/linux/IniRegistry.h"
#include "process/StartupSequence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

namespace corvellan::CompletionWords {

ExitCode commands()
{
    QString text;
    for (const CtlCommandEntry& entry : CtlCommandTable::commands()) {
        QStringList options;
        for (CtlCommandEntry::Option option : {CtlCommandEntry::Json, CtlCommandEntry::Yes,
                                               CtlCommandEntry::WithSecrets, CtlCommandEntry::Replace})
            if (entry.options & option)
                options << CtlCommandTable::optionName(option);
        text += entry.name + QLatin1Char('\t') + options.join(QLatin1Char(' ')) + QLatin1Char('\t') +
                entry.synopsis + QLatin1Char('\n');
    }
    CtlOutput::out(text);
    return ExitCode::Done;
}

ExitCode taskIds()
{
    // The working folder as the programs find it; a missing catalogue is not made here.
    const IniRegistry hklm(IniRegistry::defaultHklmPath());
    const QString catalogue = QDir(resolveWorkingDirectory(hklm, QCoreApplication::applicationDirPath()))
                                  .filePath(CatalogueSchema::CatalogueFileName);
    if (!QFile::exists(catalogue))
        return ExitCode::Done;
    SqliteDatabase db;
    // A run writing the catalogue must not hold up a key press for long.
    db.setBusyTimeout(500);
    if (!db.open(catalogue))
        return ExitCode::Done;
    QString text;
    for (const QVariantMap& row : db.rows(QStringLiteral("SELECT Id_backup FROM backups ORDER BY Id_backup")))
        text += row.value(QStringLiteral("Id_backup")).toString() + QLatin1Char('\n');
    CtlOutput::out(text);
    return ExitCode::Done;
}

} // namespace corvellan::CompletionWords
