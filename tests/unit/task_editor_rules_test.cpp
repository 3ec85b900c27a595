#include "engine/TaskEditorRules.h"
#include "engine/TaskEditorStore.h"
#include "support/CoreFixture.h"

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;
namespace Rules = corvellan::TaskEditorRules;

namespace {

TEST(TaskEditorRulesTest, ScheduleDetailTexts)
{
    struct Case
    {
        QString programacion, cadaDia, hora, minuto, ampm, expected;
    };
    const QList<Case> cases = {
        {"Horaria", "", "", "05", "", "A los 05 minutos de cada hora"},
        {"Diaria", "Todos los días", "12", "00", "a.m.", "Todos los días a las 12:00 a.m."},
        {"Diaria", "Solo días de semana", "08", "30", "a.m.", "Los días habiles a las 08:30 a.m."},
        {"Diaria", "Solo fines de semana", "09", "15", "p.m.", "Los fines de semana a las 09:15 p.m."},
        {"Semanal", "Miércoles", "06", "00", "p.m.", "Los días Miércoles a las 06:00 p.m."},
        {"Mensual", "3º", "01", "10", "a.m.", "Todos los 3º de cada mes, a las 01:10 a.m."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::programacionDetalle(c.programacion, c.cadaDia, c.hora, c.minuto, c.ampm), c.expected)
            << c.programacion.toStdString() << " " << c.cadaDia.toStdString();
}

TEST(TaskEditorRulesTest, ScheduleListsAndMonitoringCycles)
{
    EXPECT_EQ(Rules::cadaDiaEntries("Semanal").value(3), "Miércoles");
    EXPECT_EQ(Rules::cadaDiaEntries("Semanal").size(), 7);
    EXPECT_EQ(Rules::cadaDiaEntries("Mensual").size(), 28);
    EXPECT_EQ(Rules::cadaDiaEntries("Mensual").last(), "28º");
    EXPECT_EQ(Rules::cadaDiaEntries("Horaria"),
              (QStringList{"Todos los días", "Solo días de semana", "Solo fines de semana"}));
    const QList<std::tuple<QString, int, int>> kinds = {
        {"Horaria", 1, 3}, {"Diaria", 24, 4}, {"Semanal", 168, 5}, {"Mensual", 744, 6}};
    for (const auto& [kind, hours, mode] : kinds) {
        EXPECT_EQ(Rules::monitorearHs(kind), hours) << kind.toStdString();
        EXPECT_EQ(Rules::intervalMode(kind), mode) << kind.toStdString();
    }
    EXPECT_EQ(Rules::intervalMode("Anual"), 0);
}

TEST(TaskEditorRulesTest, ArchiveNameGetsZipUnlessItEndsInDotZip)
{
    const QList<std::pair<QString, QString>> cases = {{"copia", "copia.zip"},
                                                      {"copia.ZIP", "copia.ZIP"},
                                                      {"copiazip", "copiazip.zip"},
                                                      {".zip", ".zip.zip"},
                                                      {"Corvellan.db3", "Corvellan.db3.zip"},
                                                      {"copia.7z", "copia.7z.zip"}};
    for (const auto& [typed, stored] : cases)
        EXPECT_EQ(Rules::filenameConZip(typed), stored) << typed.toStdString();
}

TEST(TaskEditorRulesTest, VolumeSizes)
{
    // A stored size that is no number reads as 0 (see the task store's tests), so 0 stands for it here.
    const QList<std::tuple<qint64, int, qint64>> stored = {
        {680000000, 0, 680}, {730000000, 1, 730},   {983000000, 2, 983}, {4698000000, 3, 4698},
        {0, 4, 0},           {5000000000, 4, 5000}, {2500000, 4, 2}};
    for (const auto& [bytes, index, megabytes] : stored) {
        EXPECT_EQ(Rules::volumeIndexFor(bytes), index) << bytes;
        EXPECT_EQ(Rules::customMegabytesFor(bytes), megabytes) << bytes;
    }
    EXPECT_EQ(Rules::splitTamano(1, 99), 730000000);
    EXPECT_EQ(Rules::splitTamano(4, 5000), 5000000000);
}

TEST(TaskEditorRulesTest, ItemRows)
{
    const Rules::ItemRow all = Rules::folderItem("/datos", "AllFiles", "", true);
    EXPECT_EQ(all.info, "Todos los Archivos (*.*)");
    EXPECT_EQ(all.opcionesDeCarpeta, "AllFiles");
    EXPECT_EQ(all.filtroDeCarpeta, "*.*");
    EXPECT_EQ(all.incluirSubcarpetas, "1");
    const Rules::ItemRow include = Rules::folderItem("/datos", "Include", "*.doc;*.xls", false);
    EXPECT_EQ(include.info, "Incluir (*.doc;*.xls)");
    EXPECT_EQ(include.filtroDeCarpeta, "*.doc;*.xls");
    EXPECT_EQ(include.incluirSubcarpetas, "0");
    EXPECT_EQ(Rules::folderItem("/datos", "Exclude", "*.tmp", false).info, "Excluir (*.tmp)");
    const Rules::ItemRow file = Rules::fileItem("/datos/a.txt", "a.txt");
    EXPECT_EQ(file.archivoOCarpeta, "Archivo");
    EXPECT_EQ(file.info, "a.txt");
    EXPECT_EQ(file.opcionesDeCarpeta, "");
    EXPECT_EQ(file.incluirSubcarpetas, "0");
    EXPECT_EQ(Rules::itemPath("C:\\\\datos\\a:\\\\b"), "C:\\datos\\a:\\\\b");
}

using TaskEditorStoreTest = CoreFixture;

TEST_F(TaskEditorStoreTest, SaveWritesOnlyTheColumnsTheEditorOwnsAndKeepsQuotesVerbatim)
{
    TaskEditorStore::TaskSave save;
    save.idBackup = "9";
    save.isNew = true;
    save.task.nombre = "O'Brien \"x\"";
    save.task.nroBackup = 7;
    save.task.usuario = "nadie";
    save.task.destino = Task::Destination::Folder;
    save.task.ruta = "/copias";
    save.items = {{QString(), Rules::fileItem("/a'b/c.txt", "c.txt")}};
    QString error;
    ASSERT_TRUE(TaskEditorStore::guardarTarea(core.catalogue(), save, &error)) << error.toStdString();
    EXPECT_EQ(taskValue("9", "Nombre").toString(), "O'Brien \"x\"");
    EXPECT_EQ(taskValue("9", "Num_inc").toString(), "-1");
    EXPECT_EQ(taskValue("9", "Destino").toString(), "1");
    EXPECT_EQ(taskValue("9", "Ruta").toString(), "/copias");
    EXPECT_TRUE(taskValue("9", "Nro_backup").isNull()) << "the run owns the copy number";
    EXPECT_TRUE(taskValue("9", "Usuario").isNull()) << "a folder destination leaves the FTP user alone";
    EXPECT_EQ(TaskEditorStore::leerItems(core.catalogue(), "9").value(0).values.path, "/a'b/c.txt");
}

TEST_F(TaskEditorStoreTest, ExistingIncrementalTaskKeepsItsCounter)
{
    addTask("4", {{"Incremental", "1"}, {"Num_inc", "2"}});
    TaskEditorStore::TaskSave save;
    save.idBackup = "4";
    save.task.incremental = true;
    save.task.nombre = "Nuevo";
    ASSERT_TRUE(TaskEditorStore::guardarTarea(core.catalogue(), save));
    EXPECT_EQ(taskValue("4", "Num_inc").toString(), "2");
    EXPECT_EQ(taskValue("4", "Nombre").toString(), "Nuevo");
}

} // namespace
