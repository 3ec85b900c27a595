#include "process/LogTexts.h"

#include "platform/ShippedFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <memory>

namespace corvellan::LogTexts {

namespace {

struct Chosen
{
    QString language = QStringLiteral("es");
    QString folder;
    QString catalogueFolder;
    std::unique_ptr<QTranslator> english;
};

Chosen& chosen()
{
    static Chosen state;
    return state;
}

QString programTranslations()
{
    return QDir(shippedFilesFolder(QCoreApplication::applicationDirPath()))
        .filePath(QStringLiteral("translations"));
}

} // namespace

void setCatalogueFolder(const QString& folder)
{
    chosen().catalogueFolder = folder;
}

bool choose(const QString& language)
{
    Chosen& state = chosen();
    if (language.trimmed().toLower() != QLatin1String("en")) {
        state.language = QStringLiteral("es");
        state.english.reset();
        return true;
    }
    const QString qmFolder = state.catalogueFolder.isEmpty() ? programTranslations() : state.catalogueFolder;
    // Each run chooses again; the catalogue is read once.
    if (state.english && state.folder == qmFolder)
        return true;
    auto english = std::make_unique<QTranslator>();
    if (!english->load(QStringLiteral("corvellan_en"), qmFolder)) {
        state.language = QStringLiteral("es");
        state.english.reset();
        return false;
    }
    state.language = QStringLiteral("en");
    state.folder = qmFolder;
    state.english = std::move(english);
    return true;
}

QString language()
{
    return chosen().language;
}

QString text(const char* source)
{
    const Chosen& state = chosen();
    if (state.english) {
        const QString english = state.english->translate(Context, source);
        if (!english.isEmpty())
            return english;
    }
    return QString::fromUtf8(source);
}

} // namespace corvellan::LogTexts
