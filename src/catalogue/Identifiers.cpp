#include "catalogue/Identifiers.h"

#include "catalogue/SqliteDatabase.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace corvellan::Identifiers {

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

std::optional<int> ProximoId(SqliteDatabase& db, const QString& table, const QString& column, QString* error)
{
    // Identifiers cannot be bound as parameters; they never come from outside, and this check keeps it so.
    if (!isPlainIdentifier(table) || !isPlainIdentifier(column)) {
        if (error)
            *error = QStringLiteral("not a plain table or column name: %1.%2").arg(table, column);
        return std::nullopt;
    }
    const std::optional<QVariant> value = db.scalar(
        QStringLiteral("SELECT MAX(") + column + QStringLiteral(") + 1 AS VALOR FROM ") + table, {}, error);
    if (!value)
        return std::nullopt;
    if (value->isNull())
        return 1;
    const int next = int(value->toLongLong());
    return next == 0 ? 1 : next;
}

QString IdAleatorio(SqliteDatabase& db, int digits, QString* error)
{
    qint64 power = 1;
    for (int i = 1; i < digits; ++i)
        power *= 10;
    const qint64 lowest = power;           // 10^(digits-1)
    const qint64 highest = power * 10 - 2; // 10^digits - 2
    // Only a catalogue that holds nearly every number of the range could exhaust this; it must not hang.
    constexpr int MaxDraws = 1000000;
    for (int draw = 0; draw < MaxDraws; ++draw) {
        qint64 number = QRandomGenerator::system()->bounded(highest + 1);
        if (number < lowest)
            number += lowest;
        const QString text = QString::number(number);
        const std::optional<QVariant> count = db.scalar(
            QStringLiteral("SELECT COUNT(*) AS VALOR FROM backups WHERE Id_backup = ?"), {number}, error);
        if (!count)
            return {};
        if (count->toLongLong() == 0)
            return text;
    }
    if (error)
        *error = QStringLiteral("no free identifier of %1 digits found").arg(digits);
    return {};
}

} // namespace corvellan::Identifiers
