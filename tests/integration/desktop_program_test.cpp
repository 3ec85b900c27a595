#include "catalogue/SqliteDatabase.h"
#include "support/ServiceProcess.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

/// Starts the desktop program of the build on the offscreen platform in the sandbox's settings.
void startDesktop(const ServiceSandbox& sandbox, QProcess& process, const QStringList& arguments)
{
    QProcessEnvironment environment = sandbox.environment(false);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", sandbox.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/Corvellan"), arguments);
    ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
}

void addFolderTask(const ServiceSandbox& sandbox)
{
    const QString sources = sandbox.file("origen");
    QDir().mkpath(sources);
    QDir().mkpath(sandbox.file("destino"));
    ASSERT_TRUE(writeFile(QDir(sources).filePath("informe.txt"), "datos"));
    writeCurrentCatalogue(sandbox.file("Corvellan.db3"));
    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    ASSERT_TRUE(db.exec(
        "INSERT INTO backups (Id_backup, Activado, Nombre, Filename, Destino, Ruta, Encriptar, "
        "Incremental, Num_inc, Nro_full, Ciclo_full, Nro_backup, Split, Split_tamano, Tipo_backup, "
        "Monitorear_hs, ReiniciarAppl) VALUES ('12345678', '0', 'Contable', 'copia.zip', '1', ?, '0', "
        "'0', '-1', '2', '3', '1', '0', '0', 'FF', 24, 0)",
        {sandbox.file("destino")}));
    ASSERT_TRUE(db.exec("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                        "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                        "VALUES (1, '12345678', 'Carpeta', ?, 'AllFiles', '*.*', '1')",
                        {sources}));
}

TEST(DesktopProgramTest, CommandLineRunRunsTheTaskAndEnds)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(1);
    addFolderTask(sandbox);

    QProcess desktop;
    startDesktop(sandbox, desktop, {"12345678"});
    ASSERT_TRUE(desktop.waitForFinished(120000)) << sandbox.traceMessages().join('\n').toStdString();
    EXPECT_EQ(desktop.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(desktop.exitCode(), 0) << desktop.readAllStandardError().toStdString();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(sandbox.file("Corvellan.db3")));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM historial WHERE Id_backup = '12345678'")->toInt(), 1);
    const QStringList lines = readLines(sandbox.file("BKP.dbg"));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(" - Acmd[")) << lines.last().toStdString();
    EXPECT_TRUE(sandbox.traceMessages().contains("Fin del Programa"));
}

TEST(DesktopProgramTest, CommandLineRunOfAnUnknownTaskSaysSoAndEnds)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(0);
    addFolderTask(sandbox);

    QProcess desktop;
    startDesktop(sandbox, desktop, {"87654321"});
    ASSERT_TRUE(desktop.waitForFinished(120000));
    EXPECT_EQ(desktop.exitCode(), 0);
    EXPECT_TRUE(sandbox.traceMessages().contains("La Tarea con ID 87654321 No Existe."))
        << sandbox.traceMessages().join('\n').toStdString();
}

TEST(DesktopProgramTest, SecondInstanceEndsAtOnceWithoutTouchingAnything)
{
    ServiceSandbox sandbox;
    sandbox.writeMachineSettings(1);
    addFolderTask(sandbox);

    QProcess first;
    startDesktop(sandbox, first, {});
    ASSERT_TRUE(sandbox.waitForTrace("Inicio del Programa"));
    QProcess second;
    startDesktop(sandbox, second, {});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(sandbox.traceMessages().count("Inicio del Programa"), 1);
    first.terminate();
    if (!first.waitForFinished(10000)) {
        first.kill();
        first.waitForFinished();
    }
}

} // namespace
