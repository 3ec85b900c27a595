#include "ui/Translations.h"

#include "catalogue/MachineSettings.h"
#include "platform/Registry.h"
#include "platform/ShippedFiles.h"
#include "ui/EngineTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace corvellan::Translations {

namespace {

QTranslator* replace(QTranslator*& slot)
{
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        delete slot;
    }
    slot = new QTranslator(QCoreApplication::instance());
    return slot;
}

} // namespace

QString chosenLanguage(const Registry& hkcu)
{
    const QString setting = hkcu.readText(MachineSettings::ProgramKey, IdiomaSetting).trimmed().toLower();
    if (setting == QLatin1String("es") || setting == QLatin1String("en"))
        return setting;
    return QLocale::system().language() == QLocale::Spanish ? QStringLiteral("es") : QStringLiteral("en");
}

bool install(const QString& language, const QString& folder)
{
    static QTranslator* program = nullptr;
    static QTranslator* qt = nullptr;
    bool installed = true;
    if (language == QLatin1String("es")) {
        if (program) {
            QCoreApplication::removeTranslator(program);
            delete program;
            program = nullptr;
        }
    } else {
        const QString qmFolder = folder.isEmpty()
                                     ? QDir(shippedFilesFolder(QCoreApplication::applicationDirPath()))
                                           .filePath(QStringLiteral("translations"))
                                     : folder;
        installed = replace(program)->load(QStringLiteral("corvellan_") + language, qmFolder);
        if (installed)
            QCoreApplication::installTranslator(program);
    }
    // Qt's own buttons ("Yes", "Cancel") in the same language.
    if (replace(qt)->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    QLocale::setDefault(QLocale(language == QLatin1String("es") ? QLocale::Spanish : QLocale::English));
    EngineTexts::reset();
    return installed;
}

} // namespace corvellan::Translations
