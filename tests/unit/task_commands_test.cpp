#include "catalogue/SqliteDatabase.h"
#include "engine/TaskCommands.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class TaskCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = QDir(dir.path()).filePath("Corvellan.db3");
        writeCurrentCatalogue(path);
        ASSERT_TRUE(db.open(path));
        ASSERT_TRUE(db.exec("PRAGMA synchronous=OFF"));
    }

    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return db.scalar(sql, params).value_or(QVariant());
    }

    QTemporaryDir dir;
    SqliteDatabase db;
};

TEST_F(TaskCommandsTest, DuplicateIsAnUnscheduledCopyWithItsOwnItems)
{
    ASSERT_TRUE(db.exec(
        "INSERT INTO backups (Id_backup, Nombre, Activado, Tipo_backup, Nro_backup, Num_inc, "
        "ProximaTarea, UltimaTarea, Fecha_full, Ruta, Programacion, Ultima_verificada) VALUES ('12345678', "
        "'Diario', '1', 'FF', '9', '2', '2026-12-15 08:00:00', '2026-12-14 08:00:00', '2026-12-01 08:00:00', "
        "'/srv/copias', 'Diaria', 8)"));
    for (int i = 1; i <= 2; ++i)
        ASSERT_TRUE(
            db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path) "
                    "VALUES (?, '12345678', 'Carpeta', ?)",
                    {i, QStringLiteral("/home/ana/%1").arg(i)}));

    QString error;
    const QString id = TaskCommands::duplicarTarea(db, "12345678", &error);
    ASSERT_FALSE(id.isEmpty()) << error.toStdString();
    EXPECT_EQ(id.size(), 8);
    EXPECT_NE(id, "12345678");

    auto row = db.query("SELECT * FROM backups WHERE Id_backup = ?", {id});
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->value("Nombre").toString(), "Diario Copia");
    EXPECT_EQ(row->value("Activado").toString(), "0");
    EXPECT_EQ(row->value("Nro_backup").toString(), "0");
    EXPECT_EQ(row->value("Num_inc").toString(), "-1");
    EXPECT_TRUE(row->value("ProximaTarea").isNull());
    EXPECT_TRUE(row->value("UltimaTarea").isNull());
    EXPECT_TRUE(row->value("Fecha_full").isNull());
    EXPECT_TRUE(row->value("Ultima_verificada").isNull()) << "no copy of the duplicate was read back";
    EXPECT_EQ(row->value("Ruta").toString(), "/srv/copias");
    EXPECT_EQ(row->value("Programacion").toString(), "Diaria");

    EXPECT_EQ(value("SELECT COUNT(*) FROM filesandfolders WHERE Id_backup = ?", {id}).toInt(), 2);
    EXPECT_EQ(value("SELECT GROUP_CONCAT(Id_fileandfolder) FROM filesandfolders WHERE Id_backup = ?", {id})
                  .toString(),
              "3,4");
    EXPECT_EQ(value("SELECT COUNT(*) FROM filesandfolders").toInt(), 4) << "the source keeps its items";
}

TEST_F(TaskCommandsTest, DuplicatingATaskThatIsGoneWritesNothing)
{
    EXPECT_TRUE(TaskCommands::duplicarTarea(db, "404").isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM backups").toInt(), 0);
}

TEST(TaskCommandLinesTest, CommandLineAndRestoreProgram)
{
    EXPECT_EQ(TaskCommands::lineaDeComandos("/opt/corvellan/Corvellan", "12345678"),
              "\"/opt/corvellan/Corvellan\" 12345678");

    const QVariantMap folderCopy = {{"Destino", "1"},     {"Ruta", "/srv/copias"}, {"Nombre_pc", "OFICINA"},
                                    {"Nombre", "Diario"}, {"Nro_backup", "4"},     {"Filename", "copia.zip"}};
    TaskCommands::Launch launch =
        TaskCommands::restaurarCopia("/opt/corvellan", "/opt/corvellan", folderCopy);
    EXPECT_EQ(launch.program, "/opt/corvellan/CorvellanRestore");
    EXPECT_EQ(launch.arguments, QStringList{"/srv/copias/OFICINA/Diario/4/copia.zip"});

    QVariantMap noDestination = folderCopy;
    noDestination["Destino"] = "";
    EXPECT_TRUE(
        TaskCommands::restaurarCopia("/opt/corvellan", "/opt/corvellan", noDestination).arguments.isEmpty());

    QVariantMap escaping = folderCopy;
    escaping["Nombre"] = "..";
    EXPECT_TRUE(
        TaskCommands::restaurarCopia("/opt/corvellan", "/opt/corvellan", escaping).arguments.isEmpty());
}

TEST(TaskCommandLinesTest, RestoreProgramIsLookedForBesideTheProgramThenInTheWorkingFolder)
{
    QTemporaryDir dir;
    const QString programs = QDir(dir.path()).filePath("bin");
    const QString work = QDir(dir.path()).filePath("trabajo");
    QDir().mkpath(programs);
    QDir().mkpath(work);
    const auto install = [](const QString& folder, bool executable) {
        const QString file = QDir(folder).filePath("CorvellanRestore");
        EXPECT_TRUE(writeFile(file, "#!/bin/sh\n"));
        const QFileDevice::Permissions plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QFile::setPermissions(file, executable ? plain | QFileDevice::ExeOwner : plain);
    };
    const QString besideProgram = programs + "/CorvellanRestore";
    const QString inWork = work + "/CorvellanRestore";

    EXPECT_EQ(TaskCommands::restoreProgramPath(programs, work), besideProgram)
        << "missing everywhere: named where it belongs";
    install(work, true);
    EXPECT_EQ(TaskCommands::restoreProgramPath(programs, work), inWork);
    install(programs, false);
    EXPECT_EQ(TaskCommands::restoreProgramPath(programs, work), inWork)
        << "a file that cannot run is passed by";
    install(programs, true);
    EXPECT_EQ(TaskCommands::restoreProgramPath(programs, work), besideProgram);
    QDir().mkpath(QDir(work).filePath("otro/CorvellanRestore"));
    EXPECT_EQ(TaskCommands::restoreProgramPath(QDir(work).filePath("otro"), work), inWork)
        << "a folder of that name is not the program";
    EXPECT_EQ(TaskCommands::restaurarCopia(programs, work, {{"Destino", "1"}}).program, besideProgram);
}

TEST(TaskCommandLinesTest, LogLookupTriesTheWorkingFolderFirstForTheDefaultFolder)
{
    QTemporaryDir dir;
    const QString work = QDir(dir.path()).filePath("trabajo");
    const QString elsewhere = QDir(dir.path()).filePath("logs");
    QDir().mkpath(work + "/Log");
    QDir().mkpath(elsewhere);
    ASSERT_TRUE(writeFile(work + "/Log/7.log", "en el trabajo"));
    ASSERT_TRUE(writeFile(elsewhere + "/7.log", "en otra carpeta"));
    ASSERT_TRUE(writeFile(elsewhere + "/7-3.log", "copia 3"));

    EXPECT_EQ(TaskCommands::buscarLog(work, ".\\Log", "7.log"), work + "/Log/7.log");
    EXPECT_EQ(TaskCommands::buscarLog(work, "./Log", "7.log"), work + "/Log/7.log");
    EXPECT_EQ(TaskCommands::buscarLog(work, elsewhere, "7.log"), elsewhere + "/7.log");
    EXPECT_EQ(TaskCommands::buscarLog(work, elsewhere, "7-3.log"), elsewhere + "/7-3.log");
    EXPECT_EQ(TaskCommands::buscarLog(work, ".\\Log", "7-3.log"), "") << "a missing log is no log";
}

} // namespace
