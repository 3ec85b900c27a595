#include "support/TestFiles.h"

#include <QDirIterator>

#include "catalogue/CatalogueSchema.h"
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"

#include <QFileInfo>

#include <QFile>

#include <gtest/gtest.h>

namespace corvellan::test {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QStringList readLines(const QString& path)
{
    QStringList lines = QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void writeTemplateCatalogue(const QString& path)
{
    QString error;
    ASSERT_TRUE(CatalogueSchema::writeTemplate(path, &error)) << error.toStdString();
}

void writeCurrentCatalogue(const QString& path)
{
    writeTemplateCatalogue(path);
    SqliteDatabase db;
    ASSERT_TRUE(db.open(path));
    SettingsStore store(db, CredentialKeys::builtInText(CredentialKey::Correo));
    Configuracion record;
    SchemaUpgrade upgrade(db, store, record, QFileInfo(path).path(), [](const QString&) {});
    ASSERT_TRUE(upgrade.VerificarEstructura());
}

QStringList traceMessages(const QStringList& lines)
{
    QStringList messages;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QStringLiteral("]: "));
        messages << (at < 0 ? line : line.mid(at + 3));
    }
    return messages;
}

QStringList startingWith(const QStringList& lines, const QString& prefix)
{
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(prefix))
            found << line;
    }
    return found;
}

QStringList fileTree(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

} // namespace corvellan::test
