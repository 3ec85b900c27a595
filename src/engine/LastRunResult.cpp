/*
 * Converts a run's outcome to and from the text kept in the task's row; both directions share the
 * same constants, so what `record` writes `fromStored` can read back.
 */
#include "engine/LastRunResult.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SqliteDatabase.h"

namespace corvellan {

namespace {
const QString OkText = QStringLiteral("OK");
const QString WarningsText = QStringLiteral("Con advertencias");
const QString CancelledText = QStringLiteral("Cancelada");
// Changing any of these texts makes rows already stored with the old one read back as None.
const QString FailedPrefix = QStringLiteral("Falló: ");
} // namespace

LastRunResult LastRunResult::fromStored(const QString& text)
{
    if (text == OkText)
        return Kind::Ok;
    if (text == WarningsText)
        return Kind::Warnings;
    if (text == CancelledText)
        return Kind::Cancelled;
    // Only the start is compared, as the reason varies: "Falló: disk full" gives Failed with
    // reason "disk full".
    if (text.startsWith(FailedPrefix))
        return {Kind::Failed, text.mid(FailedPrefix.size())};
    return {};
}

QString LastRunResult::text() const
{
    switch (m_kind) {
    case Kind::Ok:
        return OkText;
    case Kind::Warnings:
        return WarningsText;
    case Kind::Failed:
        return FailedPrefix + m_reason;
    case Kind::Cancelled:
        return CancelledText;
    case Kind::None:
        break;
    }
    return {};
}

bool LastRunResult::record(SqliteDatabase& catalogue, const QString& idBackup, const QDateTime& when,
                           QString* error) const
{
    // One statement sets both columns, so a result never stands beside another run's time.
    return catalogue.exec(
        QStringLiteral(
            "UPDATE backups SET Ultimo_resultado = ?, Fecha_ultimo_resultado = ? WHERE Id_backup = ?"),
        {text(), CatalogueDateTime::toStored(when), idBackup}, error);
}

} // namespace corvellan
