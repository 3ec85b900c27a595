#include "catalogue/CatalogueSchema.h"

#include "catalogue/SqliteDatabase.h"

#include <QFile>

namespace corvellan::CatalogueSchema {

namespace {

Column col(const char* name, const char* type)
{
    return {QString::fromLatin1(name), QString::fromLatin1(type), false};
}

Column upgradeCol(const char* name, const char* type)
{
    return {QString::fromLatin1(name), QString::fromLatin1(type), true};
}

QList<Table> buildTables()
{
    return {
        {QStringLiteral("backups"),
         {col("Id_backup", "INTEGER"), col("Activado", "VARCHAR(1)"), col("Nombre", "VARCHAR(255)"),
          col("Programacion", "VARCHAR(60)"), col("Programacion_detalle", "VARCHAR(200)"),
          col("Cada_dia", "VARCHAR(60)"), col("ALasHora", "VARCHAR(2)"), col("ALasMin", "VARCHAR(2)"),
          col("ALasAMPM", "VARCHAR(4)"), col("ProximaTarea", "DATETIME"), col("UltimaTarea", "DATETIME"),
          col("Comprimir", "VARCHAR(1)"), col("Incremental", "VARCHAR(1)"), col("Filename", "VARCHAR(255)"),
          col("Destino", "VARCHAR(1)"), col("Usuario", "VARCHAR(60)"), col("Pass", "VARCHAR(60)"),
          col("Ruta", "VARCHAR(255)"), col("Encriptar", "VARCHAR(1)"), col("Llave", "VARCHAR(60)"),
          col("ServidorFtp", "VARCHAR(60)"), col("Num_inc", "VARCHAR(4)"), col("Fecha_full", "DATETIME"),
          col("Fecha_reset", "DATETIME"), col("Nro_full", "VARCHAR(4)"), col("Ciclo_full", "VARCHAR(4)"),
          col("Nro_backup", "VARCHAR(8)"), col("Split", "VARCHAR(1)"), col("Split_tamano", "VARCHAR(20)"),
          col("Tipo_backup", "VARCHAR(2)"),
          // In the template, ahead of the columns the upgrade adds to it; the upgrade adds these to
          // older catalogues only, at their end (columns are always read by name).
          col("Ultimo_resultado", "VARCHAR(255)"), col("Fecha_ultimo_resultado", "DATETIME"),
          col("ProtocoloFtp", "VARCHAR(20)"), upgradeCol("Monitorear_hs", "INTEGER"),
          upgradeCol("ReiniciarAppl", "INTEGER"), upgradeCol("Verificar", "VARCHAR(1)"),
          upgradeCol("Ultima_verificada", "INTEGER")}},
        {QStringLiteral("filesandfolders"),
         {col("Id_fileandfolder", "INTEGER"), col("Id_backup", "INTEGER"),
          col("ArchivoOCarpeta", "VARCHAR(10)"), col("Path", "VARCHAR(500)"), col("Info", "VARCHAR(255)"),
          col("OpcionesDeCarpeta", "VARCHAR(10)"), col("FiltroDeCarpeta", "VARCHAR(60)"),
          col("IncluirSubcarpetas", "VARCHAR(1)")}},
        {QStringLiteral("motordb"),
         {col("Id_motordb", "INTEGER"), col("Id_backup", "INTEGER"), col("MotorDB", "VARCHAR(10)"),
          col("ServidorDB", "VARCHAR(80)"), col("PuertoDB", "VARCHAR(5)"), col("NombreDB", "VARCHAR(80)"),
          col("UserDB", "VARCHAR(80)"), col("PassDB", "VARCHAR(100)"), upgradeCol("TipoConexion", "INTEGER"),
          upgradeCol("Verbose", "BLOB"), upgradeCol("ConnectionString", "VARCHAR(250)"),
          upgradeCol("AuthWindows", "INTEGER")}},
        {QStringLiteral("historial"),
         {col("Id_historial", "INTEGER"), col("Id_backup", "INTEGER"), col("Nro_backup", "VARCHAR(8)"),
          col("Nombre", "VARCHAR(255)"), col("Tipo", "VARCHAR(11)"), col("Fecha_hora_inicio", "DATETIME"),
          col("Duracion", "VARCHAR(8)"), col("Destino", "VARCHAR(1)"), col("Nombre_pc", "VARCHAR(100)"),
          col("Ruta", "VARCHAR(255)"), col("Total_archivos", "INTEGER"), col("Tamano", "INTEGER"),
          col("KBytes_rate", "INTEGER"), col("Errores", "VARCHAR(2)"), col("Filename", "VARCHAR(255)"),
          col("Nro_partes", "INTEGER"), col("Encriptar", "VARCHAR(1)"),
          upgradeCol("Verificada", "VARCHAR(1)")}},
        // Archivo holds a full path: as wide as a Linux path may be.
        {QStringLiteral("incrementales"),
         {col("Id_incremental", "INTEGER"), col("Id_backup", "INTEGER"), col("Archivo", "VARCHAR(4096)"),
          col("Fecha", "DATETIME"), upgradeCol("Actualizar_fecha", "INTEGER"),
          upgradeCol("Tamano", "INTEGER"), upgradeCol("Tamano_listado", "INTEGER")}},
        {QStringLiteral("registro_local"),
         {col("Id_reg", "INTEGER"), col("Id_backup", "INTEGER"), col("Nro_backup", "VARCHAR(60)"),
          col("Nombre", "VARCHAR(255)"), col("Incremental", "VARCHAR(1)"), col("Hora_inicio", "DATETIME"),
          col("Hora_fin", "DATETIME"), col("Computer_name", "VARCHAR(80)"), col("Total_archivos", "INTEGER"),
          col("Tamano_archivo_zip", "INTEGER"), col("Se_omitieron_archivos", "VARCHAR(1)"),
          col("Total_partes_zip", "INTEGER"), col("Error", "VARCHAR(1)"), col("Monitorear_hs", "INTEGER")},
         true},
        {QStringLiteral("sys_config"),
         {col("Id_config", "INTEGER"),
          col("EjecutarAlInicio", "VARCHAR(1)"),
          col("EjecutarComoServicio", "VARCHAR(1)"),
          col("EjecutarMinimizado", "VARCHAR(1)"),
          col("MostrarMensajesDeError", "VARCHAR(1)"),
          col("ApagarAlFinlizar", "VARCHAR(1)"),
          col("ApagarDespuesDe_IdBackup", "VARCHAR(8)"),
          col("ApagarSoloAutomatico", "VARCHAR(1)"),
          col("SMTP_Servidor", "VARCHAR(80)"),
          col("SMTP_Autenticacion", "VARCHAR(1)"),
          col("SMTP_Usuario", "VARCHAR(80)"),
          col("SMTP_Pass", "VARCHAR(40)"),
          col("SMTP_TimeOut", "INTEGER"),
          col("SMTP_Prioridad", "INTEGER"),
          col("SMTP_Puerto", "INTEGER"),
          col("SMTP_NotificarPorEmail", "VARCHAR(1)"),
          col("SMTP_EmailsDeNotificaciones", "VARCHAR(255)"),
          col("SMTP_EmailRemitente", "VARCHAR(800)"),
          col("SMTP_RequiereSSL", "VARCHAR(1)"),
          col("LOG_GrabarLogs", "VARCHAR(1)"),
          col("LOG_DirectorioDeLosLogs", "VARCHAR(255)"),
          col("LOG_AnexarAlEmail", "VARCHAR(1)"),
          col("LOG_GuardarHistorico", "VARCHAR(1)"),
          col("LOG_MonitorearBackup", "VARCHAR(1)"),
          col("Version_db", "INTEGER"),
          upgradeCol("Verificar_copias", "VARCHAR(1)"),
          upgradeCol("LOG_Idioma", "VARCHAR(2)")},
         true},
        {QStringLiteral("appl_to_close"),
         {col("Id_appl_ti_close", "INTEGER"), col("Id_backup", "INTEGER"), col("Nombre_appl", "VARCHAR(200)"),
          col("Nombre_exe", "VARCHAR(60)")},
         true},
    };
}

} // namespace

const QList<Table>& tables()
{
    static const QList<Table> all = buildTables();
    return all;
}

const Table* table(const QString& name)
{
    for (const Table& t : tables()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

QString createStatement(const Table& table, bool withUpgradeColumns)
{
    QStringList columns;
    for (const Column& c : table.columns) {
        if (withUpgradeColumns || !c.addedByUpgrade)
            columns << c.name + QLatin1Char(' ') + c.declaredType;
    }
    return QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool writeTemplate(const QString& path, QString* error)
{
    QFile::remove(path);
    SqliteDatabase db;
    if (!db.create(path, error))
        return false;
    WriteTransaction transaction(db);
    for (const Table& t : tables()) {
        if (!t.createdByUpgrade && !db.exec(createStatement(t, false), error))
            return false;
    }
    return transaction.commit(error);
}

} // namespace corvellan::CatalogueSchema
