#include "support/TestFiles.h"

#include "catalogue/CatalogueSchema.h"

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

QStringList traceMessages(const QStringList& lines)
{
    QStringList messages;
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QStringLiteral("]: "));
        messages << (at < 0 ? line : line.mid(at + 3));
    }
    return messages;
}

} // namespace corvellan::test
