#include "catalogue/SqliteDatabase.h"
#include "catalogue/TaskStore.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class TaskStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir.filePath("Corvellan.db3");
        writeTemplateCatalogue(path);
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.exec("ALTER TABLE backups ADD Monitorear_hs INTEGER; "
                            "ALTER TABLE backups ADD ReiniciarAppl INTEGER"));
    }

    QVariantMap storedRow(const QString& id)
    {
        return db.rows("SELECT * FROM backups WHERE Id_backup = ?", {id}).value(0);
    }

    QTemporaryDir dir;
    SqliteDatabase db;
};

Task sampleTask()
{
    Task task;
    task.idBackup = "7";
    task.activado = true;
    task.nombre = "Contable 'x'";
    task.incremental = true;
    task.filename = "copia.zip";
    task.destino = Task::Destination::Ftp;
    task.ruta = "/copias";
    task.encriptar = false;
    task.numInc = -1;
    task.nroFull = "02";
    task.cicloFull = "6";
    task.nroBackup = 12;
    task.split = true;
    task.splitTamano = 4698000000;
    task.tipoBackup = Task::Kind::Databases;
    task.monitorearHs = 24;
    task.reiniciarAppl = true;
    return task;
}

TEST_F(TaskStoreTest, AWrittenTaskIsStoredInTheCatalogueFormsAndReadsBackTheSame)
{
    const Task task = sampleTask();
    const QStringList columns = {"Id_backup",     "Activado",     "Nombre",    "Incremental",  "Filename",
                                 "Destino",       "Ruta",         "Encriptar", "Num_inc",      "Nro_full",
                                 "Ciclo_full",    "Nro_backup",   "Split",     "Split_tamano", "Tipo_backup",
                                 "Monitorear_hs", "ReiniciarAppl"};
    QString error;
    ASSERT_TRUE(TaskStore::insert(db, task, columns, &error)) << error.toStdString();

    const QVariantMap stored = storedRow("7");
    const QList<std::pair<const char*, QVariant>> expected = {
        {"Activado", QString("1")},         {"Incremental", QString("1")},
        {"Encriptar", QString("0")},        {"Split", QString("1")},
        {"Destino", QString("2")},          {"Tipo_backup", QString("DB")},
        {"Num_inc", QString("-1")},         {"Nro_full", QString("02")},
        {"Nro_backup", QString("12")},      {"Split_tamano", QString("4698000000")},
        {"Monitorear_hs", qint64(24)},      {"ReiniciarAppl", qint64(1)},
        {"Nombre", QString("Contable 'x'")}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(stored.value(column), value) << column;
    EXPECT_TRUE(stored.value("Usuario").isNull()) << "a column not named is not written";

    const std::optional<Task> back = TaskStore::read(db, "7");
    ASSERT_TRUE(back);
    EXPECT_EQ(TaskStore::toRow(*back, columns), TaskStore::toRow(task, columns));
}

TEST_F(TaskStoreTest, AnUpdateWritesOnlyTheNamedColumns)
{
    ASSERT_TRUE(
        db.exec("INSERT INTO backups (Id_backup, Nombre, Nro_backup, Destino) VALUES (3, 'a', '9', '1')"));
    Task task = *TaskStore::read(db, "3");
    task.nombre = "b";
    task.nroBackup = 0;
    task.destino = Task::Destination::Ftp;
    ASSERT_TRUE(TaskStore::update(db, task, {"Nombre"}));
    const QVariantMap stored = storedRow("3");
    EXPECT_EQ(stored.value("Nombre"), QVariant(QString("b")));
    EXPECT_EQ(stored.value("Nro_backup"), QVariant(QString("9")));
    EXPECT_EQ(stored.value("Destino"), QVariant(QString("1")));
}

TEST_F(TaskStoreTest, StoredTextsReadAsTheProgramHasAlwaysTakenThem)
{
    struct Case
    {
        const char* column;
        QVariant stored;
        std::function<bool(const Task&)> holds;
    };
    const QList<Case> cases = {
        {"Activado", QString("1"), [](const Task& t) { return t.activado; }},
        {"Activado", qint64(1), [](const Task& t) { return t.activado; }},
        {"Activado", QString("0"), [](const Task& t) { return !t.activado; }},
        {"Activado", QVariant(), [](const Task& t) { return !t.activado; }},
        {"Destino", QString("1"), [](const Task& t) { return t.destino == Task::Destination::Folder; }},
        {"Destino", QString("2"), [](const Task& t) { return t.destino == Task::Destination::Ftp; }},
        {"Destino", QString("3"), [](const Task& t) { return t.destino == Task::Destination::Email; }},
        {"Destino", QString(""), [](const Task& t) { return t.destino == Task::Destination::None; }},
        {"Tipo_backup", QString("FF"), [](const Task& t) { return t.tipoBackup == Task::Kind::Files; }},
        {"Tipo_backup", QString("DB"), [](const Task& t) { return t.tipoBackup == Task::Kind::Databases; }},
        {"Nro_backup", QString(" 5 "), [](const Task& t) { return t.nroBackup == 5; }},
        {"Nro_backup", QVariant(), [](const Task& t) { return t.nroBackup == 0; }},
        {"Num_inc", QString(""), [](const Task& t) { return t.numInc == 0; }},
        {"Split_tamano", QString(""), [](const Task& t) { return t.splitTamano == 0; }},
        {"Split_tamano", QString("abc"), [](const Task& t) { return t.splitTamano == 0; }},
        {"ReiniciarAppl", qint64(1), [](const Task& t) { return t.reiniciarAppl; }},
        {"ReiniciarAppl", QVariant(), [](const Task& t) { return !t.reiniciarAppl; }},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.holds(TaskStore::fromRow({{c.column, c.stored}})))
            << c.column << " = " << c.stored.toString().toStdString();
}

} // namespace
