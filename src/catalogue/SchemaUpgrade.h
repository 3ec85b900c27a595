#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>

namespace corvellan {

class SettingsStore;
class SqliteDatabase;
struct Configuracion;

/// The schema check and upgrade run at every start. Each step runs only when its condition holds and
/// is applied whole or not at all, so a start after a failure resumes at the first step still due.
class SchemaUpgrade
{
public:
    using TraceFunction = std::function<void(const QString&)>;

    /// The box shown when the upgrade fails.
    static const QString FailureMessage;

    /// record receives the settings when the settings row is created; legacy "cvbackup.ini" is looked
    /// for in workingDirectory. trace receives every upgrade line (they are written whatever the level).
    SchemaUpgrade(SqliteDatabase& db, SettingsStore& settings, Configuracion& record,
                  QString workingDirectory, TraceFunction trace);

    /// VerificarEstructura: true when every step due has run; false with the reason otherwise.
    bool VerificarEstructura(QString* error = nullptr);

    bool tableExists(const QString& table, QString* error = nullptr) const;
    bool columnExists(const QString& table, const QString& column, QString* error = nullptr) const;

private:
    struct Step;
    /// Upgrades that change rows, not the schema, leave a mark in the catalogue's user_version, so each
    /// runs once; the marks only grow.
    static constexpr int OrphanRowsRemoved = 1;
    bool reached(int mark, QString* error) const;
    bool markReached(int mark, QString* error);
    bool removeRowsOfDeletedTasks(QStringList& lines, QString* error);
    bool runStep(const Step& step, QString* error);
    bool createSettingsTable(QStringList& lines, QString* error);
    bool createTable(const QString& table, QString* error);
    bool numberUnnumberedDatabases(QString* error);
    bool keepIncrementalSizesAndUtcTimes(QStringList& lines, QString* error);
    /// The columns that say whether copies are read back after delivery and how they fared.
    static const QList<std::pair<QString, QString>>& verificationColumns();
    bool verificationColumnsPresent(QString* error) const;
    bool addVerificationColumns(QStringList& lines, QString* error);
    void migrateLegacyIni();
    bool execAll(const QStringList& statements, const QStringList& linesAfterEach, QStringList& lines,
                 QString* error);

    SqliteDatabase& m_db;
    SettingsStore& m_settings;
    Configuracion& m_record;
    QString m_workingDirectory;
    TraceFunction m_trace;
    bool m_legacyIniImported = false;
};

} // namespace corvellan
