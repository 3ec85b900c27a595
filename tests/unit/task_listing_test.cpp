#include "catalogue/SqliteDatabase.h"
#include "engine/TaskListing.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class TaskListingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QDir(dir.path()).filePath("Corvellan.db3");
        writeCurrentCatalogue(path);
        ASSERT_TRUE(db.open(path));
    }

    QTemporaryDir dir;
    SqliteDatabase db;
};

TEST_F(TaskListingTest, TasksInCreationOrderWithBothStoredDateForms)
{
    // Inserted out of Id order: the list follows creation, not the Id.
    ASSERT_TRUE(
        db.exec("INSERT INTO backups (Id_backup, Nombre, Activado, Programacion_detalle, ProximaTarea, "
                "UltimaTarea) VALUES ('90000000', 'Diario', '1', 'Todos los días a las 08:00', "
                "'2026-12-15 08:00:00', 46006.5)"));
    ASSERT_TRUE(
        db.exec("INSERT INTO backups (Id_backup, Nombre, Activado) VALUES ('10000000', 'Nuevo', '0')"));

    const QList<TaskListing::TaskRow> tasks = TaskListing(db).tasks();

    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].idBackup, "90000000");
    EXPECT_EQ(tasks[0].activado, "1");
    EXPECT_EQ(tasks[0].nombre, "Diario");
    EXPECT_EQ(tasks[0].programacionDetalle, "Todos los días a las 08:00");
    EXPECT_EQ(tasks[0].proximaTarea, QDateTime(QDate(2026, 12, 15), QTime(8, 0)));
    EXPECT_EQ(tasks[0].ultimaTarea, QDateTime(QDate(2025, 12, 15), QTime(12, 0))) << "a day number";
    EXPECT_EQ(tasks[1].idBackup, "10000000");
    EXPECT_FALSE(tasks[1].proximaTarea.isValid()) << "never scheduled";
    EXPECT_FALSE(tasks[1].ultimaTarea.isValid()) << "never run";
}

TEST_F(TaskListingTest, RunsLatestFirstAndOneRunWhole)
{
    for (int id : {7, 9, 8})
        ASSERT_TRUE(
            db.exec("INSERT INTO historial (Id_historial, Id_backup, Nombre, Fecha_hora_inicio, Errores, "
                    "Encriptar, Total_archivos, Nro_partes) VALUES (?, '90000000', 'Diario', "
                    "'2026-12-14 08:00:00', 'No', '1', 1234, 0)",
                    {id}));

    const QList<TaskListing::HistoryRow> runs = TaskListing(db).runs();

    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(runs[0].idHistorial, "9");
    EXPECT_EQ(runs[1].idHistorial, "8");
    EXPECT_EQ(runs[2].idHistorial, "7");
    EXPECT_EQ(runs[0].idBackup, "90000000");
    EXPECT_EQ(runs[0].errores, "No");
    EXPECT_EQ(runs[0].encriptar, "1");
    EXPECT_EQ(runs[0].totalArchivos, "1234");
    EXPECT_EQ(runs[0].nroPartes, "0");
    EXPECT_EQ(runs[0].fechaHoraInicio, QDateTime(QDate(2026, 12, 14), QTime(8, 0)));

    const QVariantMap run = TaskListing(db).run("8");
    EXPECT_EQ(run.value("Id_historial").toInt(), 8);
    EXPECT_EQ(run.value("Nombre").toString(), "Diario");
    EXPECT_TRUE(TaskListing(db).run("99").isEmpty());
}

} // namespace
