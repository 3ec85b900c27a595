#pragma once

#include <QDateTime>
#include <QString>

namespace corvellan {

class SqliteDatabase;

/// How a task's last run ended, as the task list shows it. Kept in the task's row (`Ultimo_resultado`,
/// `Fecha_ultimo_resultado`) as Spanish text, so that a catalogue read without this program still says
/// it: "OK", "Con advertencias", "Falló: " and the run's error text, or "Cancelada".
class LastRunResult
{
public:
    enum class Kind
    {
        None,
        Ok,
        Warnings,
        Failed,
        Cancelled
    };

    LastRunResult() = default;
    LastRunResult(Kind kind, QString reason = {}) : m_kind(kind), m_reason(std::move(reason)) {}

    /// The result a stored text stands for; an empty or unknown text is None.
    static LastRunResult fromStored(const QString& text);

    Kind kind() const { return m_kind; }
    /// The failure's error text; empty for the other kinds.
    QString reason() const { return m_reason; }
    /// The stored text.
    QString text() const;

    /// Writes the result of the run of task `idBackup` that ended at `when`.
    bool record(SqliteDatabase& catalogue, const QString& idBackup, const QDateTime& when,
                QString* error = nullptr) const;

private:
    Kind m_kind = Kind::None;
    QString m_reason;
};

} // namespace corvellan
