#pragma once

#include "catalogue/Configuracion.h"

#include <QString>

namespace corvellan {

class SqliteDatabase;

/// Loads and saves the settings record: the first row of sys_config, and the legacy "cvbackup.ini".
class SettingsStore
{
public:
    /// mailKeyText scrambles the mail password (SMTP_Pass / PassSMTP).
    SettingsStore(SqliteDatabase& db, QString mailKeyText);

    /// CargarConfiguracion: fills the record from the first row. A stored mail password that cannot be
    /// unscrambled fails with the reason; the record is then left as it was.
    bool CargarConfiguracion(Configuracion& record, QString* error = nullptr) const;
    /// GuardarConfiguracion: writes every setting into the first row (made when the table has none).
    bool GuardarConfiguracion(const Configuracion& record, QString* error = nullptr);
    /// The settings of `stored` with those that `changed` holds apart from `base` put over them: what a
    /// program writes when another one may have changed other settings since it read `base`.
    static Configuracion merged(const Configuracion& stored, const Configuracion& base,
                                const Configuracion& changed);
    /// ImportarIni: fills the record from a legacy settings file; a missing file gives the defaults.
    bool ImportarIni(const QString& path, Configuracion& record, QString* error = nullptr) const;

private:
    SqliteDatabase& m_db;
    QString m_mailKeyText;
};

} // namespace corvellan
