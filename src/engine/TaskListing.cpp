#include "engine/TaskListing.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/SqliteDatabase.h"

namespace corvellan {

TaskListing::TaskListing(SqliteDatabase& catalogue) : m_catalogue(catalogue) {}

QList<TaskListing::TaskRow> TaskListing::tasks() const
{
    QList<TaskRow> tasks;
    std::unique_ptr<SqliteQuery> rows =
        m_catalogue.query(QStringLiteral("SELECT Id_backup, Activado, Nombre, Programacion_detalle, "
                                         "ProximaTarea, UltimaTarea, Ultimo_resultado, "
                                         "Fecha_ultimo_resultado, Programacion, Cada_dia, ALasHora, "
                                         "ALasMin, ALasAMPM FROM backups ORDER BY rowid"));
    while (rows && rows->next()) {
        auto text = [&rows](int column) { return rows->value(column).toString(); };
        tasks.append({text(0), text(1), text(2), text(3), text(8), text(9), text(10), text(11), text(12),
                      CatalogueDateTime::fromStored(rows->value(4)),
                      CatalogueDateTime::fromStored(rows->value(5)), LastRunResult::fromStored(text(6)),
                      CatalogueDateTime::fromStored(rows->value(7))});
    }
    return tasks;
}

QList<TaskListing::HistoryRow> TaskListing::runs() const
{
    QList<HistoryRow> runs;
    std::unique_ptr<SqliteQuery> rows =
        m_catalogue.query(QStringLiteral("SELECT * FROM historial ORDER BY Id_historial DESC"));
    // By name, since catalogues of older versions may spell a column in another case.
    auto text = [&rows](const char* column) { return rows->value(QLatin1String(column)).toString(); };
    while (rows && rows->next())
        runs.append({text("Id_historial"), text("Id_backup"), text("Errores"), text("Encriptar"),
                     text("Nro_backup"), text("Nombre"), text("Tipo"),
                     CatalogueDateTime::fromStored(rows->value(QStringLiteral("Fecha_hora_inicio"))),
                     text("Duracion"), text("Ruta"), text("Total_archivos"), text("Tamano"),
                     text("KBytes_rate"), text("Filename"), text("Nro_partes")});
    return runs;
}

QVariantMap TaskListing::run(const QString& idHistorial) const
{
    return m_catalogue.rows(QStringLiteral("SELECT * FROM historial WHERE Id_historial = ?"), {idHistorial})
        .value(0);
}

} // namespace corvellan
