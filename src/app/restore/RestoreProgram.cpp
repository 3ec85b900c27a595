#include "app/restore/RestoreProgram.h"

#include "app/GuardedApplication.h"
#include "platform/linux/LinuxPlatform.h"
#include "restore/InstallationCatalogue.h"
#include "ui/TFRestaurarCopia.h"
#include "ui/Translations.h"

#include <QApplication>

namespace corvellan {

int RestoreProgram::run(int argc, char** argv)
{
    GuardedApplication<QApplication> app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorvellanRestore"));
    QApplication::setApplicationDisplayName(QStringLiteral("Corvellan"));
    QApplication::setApplicationVersion(QStringLiteral(CORVELLAN_VERSION));

    LinuxPlatform linux(QStringLiteral("CorvellanRestore"));
    Translations::install(Translations::chosenLanguage(linux.platform().hkcu));
    // Without a catalogue (a machine that lost it) copies still open from their files; keys are asked.
    const InstallationCatalogue installation(linux.platform().hklm, QCoreApplication::applicationDirPath());
    TFRestaurarCopia window(installation.isOpen() ? &installation.catalogue() : nullptr,
                            installation.isOpen() ? &installation.keys() : nullptr);

    // The main window passes the archive as the only argument; anything after it is not ours to guess.
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty() && !window.chooseCopy())
        return 0;
    if (!arguments.isEmpty())
        window.openArchive(arguments.constFirst());
    window.show();
    return app.exec();
}

} // namespace corvellan
