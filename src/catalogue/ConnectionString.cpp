#include "catalogue/ConnectionString.h"

#include "catalogue/CredentialScrambler.h"

#include <QStringList>

namespace corvellan {

namespace {

} // namespace

bool isPasswordItem(const QPair<QString, QString>& item)
{
    return item.first.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

QList<QPair<QString, QString>> splitConnectionString(const QString& connectionString)
{
    QList<QPair<QString, QString>> items;
    const QStringList parts = connectionString.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    items.reserve(parts.size());
    for (const QString& part : parts) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        if (equals < 0) {
            items.append({part, QString()});
            continue;
        }
        QString value = part.mid(equals + 1);
        // mid() may hand back a null string for an empty tail, which would lose the "=" on joining.
        if (value.isNull())
            value = QStringLiteral("");
        items.append({part.left(equals), value});
    }
    return items;
}

QString joinConnectionString(const QList<QPair<QString, QString>>& items)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const auto& [name, value] : items)
        parts.append(value.isNull() ? name : name + QLatin1Char('=') + value);
    QString joined = parts.join(QLatin1Char(';'));
    joined.remove(QLatin1Char('"'));
    joined.replace(QLatin1Char(','), QLatin1Char(';'));
    return joined;
}

std::optional<QString> ConvertirPasswordConexion(const QString& connectionString, const QString& mode,
                                                 const QString& databaseKeyText, QString* error)
{
    const bool encrypt = mode == QLatin1String("Encriptar");
    const bool decrypt = mode == QLatin1String("Desencriptar");
    QList<QPair<QString, QString>> items = splitConnectionString(connectionString);
    for (auto& item : items) {
        if (!isPasswordItem(item))
            continue;
        if (encrypt) {
            item.second = scrambleCredential(item.second, CredentialKey::BaseDatos, databaseKeyText);
        } else if (decrypt) {
            std::optional<QString> plain =
                unscrambleCredential(item.second, CredentialKey::BaseDatos, databaseKeyText, error);
            if (!plain)
                return std::nullopt;
            // Keep the "=" even for an empty password, so the item reads the same as before.
            item.second = plain->isNull() ? QStringLiteral("") : *plain;
        }
    }
    return joinConnectionString(items);
}

QString maskConnectionPassword(const QString& connectionString)
{
    QList<QPair<QString, QString>> items = splitConnectionString(connectionString);
    for (auto& item : items) {
        if (isPasswordItem(item))
            item.second = QStringLiteral("*****");
    }
    return joinConnectionString(items);
}

} // namespace corvellan
