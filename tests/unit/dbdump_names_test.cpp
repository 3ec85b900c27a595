#include "catalogue/CredentialScrambler.h"
#include "dbdump/ClientDump.h"
#include "dbdump/ConnectionTrace.h"
#include "dbdump/DumpFileNames.h"
#include "dbdump/DumpProgress.h"
#include "dbdump/FreeTdsLogin.h"
#include "dbdump/MotorDbRow.h"
#include "dbdump/MsSqlBackup.h"
#include "dbdump/ServerLogin.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/FakePlatform.h"
#include "support/RecordingUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvellan::test {
namespace {

TEST(DumpFileNames, FollowTheEngineAndTheDatabase)
{
    const struct
    {
        QString motor;
        QString nombreDB;
        QString file;
    } cases[] = {
        {"Firebird", "C:\\Datos\\EMPRESA.FDB", "EMPRESA.FBK"},
        {"Firebird", "servidor:D:\\db\\empresa.fdb", "empresa.FBK"},
        {"Firebird", "/var/lib/firebird/data/empresa.fdb", "empresa.FBK"},
        {"Firebird", "sinextension", "sinextension.FBK"},
        {"Firebird", "C:\\datos.v2\\base.2024.gdb", "base.2024.FBK"},
        {"InterBase", "C:\\Datos\\EMPRESA.GDB", "EMPRESA.GBK"},
        {"MS SQL", "Ventas", "Ventas.BAK"},
        {"MySQL", "ventas", "ventas_backup.sql"},
        {"PostgreSQL", "ventas", "ventas_backup.sql"},
        {"mysql", "ventas", ""},
        {"Oracle", "ventas", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DumpFileNames::nombreArchivo(c.motor, c.nombreDB), c.file)
            << c.motor.toStdString() << " " << c.nombreDB.toStdString();
}

TEST(DumpFileNames, ASecondDumpOfTheSameNameGetsANumber)
{
    EXPECT_EQ(DumpFileNames::nombreLibre("ventas_backup.sql", {}), "ventas_backup.sql");
    EXPECT_EQ(DumpFileNames::nombreLibre("ventas_backup.sql", {"ventas_backup.sql"}), "ventas_backup_2.sql");
    EXPECT_EQ(
        DumpFileNames::nombreLibre("ventas_backup.sql", {"ventas_backup.sql", "", "VENTAS_BACKUP_2.SQL"}),
        "ventas_backup_3.sql");
    // Two Firebird databases of the same file name on different servers, differing only in case.
    EXPECT_EQ(DumpFileNames::nombreLibre("empresa.FBK", {"EMPRESA.FBK"}), "empresa_2.FBK");
}

TEST(DumpFileNames, OnlyPlainNamesStayInTheWorkingFolder)
{
    for (const char* bad : {"", ".", "..", "../x_backup.sql", "a/b_backup.sql", "a\\b.BAK"})
        EXPECT_FALSE(DumpFileNames::esNombrePlano(bad)) << bad;
    EXPECT_TRUE(DumpFileNames::esNombrePlano("ventas_backup.sql"));
}

TEST(DumpFileNames, TheInterBaseServerNameCarriesOnlyAnUnusualPort)
{
    const struct
    {
        QString port;
        QString server;
    } cases[] = {{"3050", "srv"}, {"3051", "srv/3051"}, {"0", "srv"},
                 {"-1", "srv"},   {"", "srv"},          {"abc", "srv"}};
    for (const auto& c : cases)
        EXPECT_EQ(DumpFileNames::servidorInterBase("srv", c.port), c.server) << c.port.toStdString();
}

TEST(MsSqlBackup, TheStatementQuotesTheNameSoItCannotChangeIt)
{
    EXPECT_EQ(MsSqlBackup::sentencia("Ventas", "/trabajo/Ventas.BAK"),
              "BACKUP DATABASE [Ventas] TO DISK = N'/trabajo/Ventas.BAK' WITH NOFORMAT, NOINIT, "
              "NAME = N'Corvellan-Ventas', SKIP, NOREWIND, NOUNLOAD, STATS = 10");
    EXPECT_EQ(MsSqlBackup::sentencia("a]; DROP DATABASE x; --'", "/t/a'.BAK"),
              "BACKUP DATABASE [a]]; DROP DATABASE x; --'] TO DISK = N'/t/a''.BAK' WITH NOFORMAT, NOINIT, "
              "NAME = N'Corvellan-a]; DROP DATABASE x; --''', SKIP, NOREWIND, NOUNLOAD, STATS = 10");
}

TEST(MsSqlBackup, TheFreeTdsLoginComesFromAnSqlOledbString)
{
    const struct
    {
        QString connection;
        QString server;
        QString database;
        QString user;
        QString password;
        bool integrated;
    } cases[] = {
        {"Provider=SQLOLEDB;Data Source=SRV;Initial Catalog=Ventas;User ID=sa;Password=x=1", "SRV", "Ventas",
         "sa", "x=1", false},
        {"Data Source=SRV,1444;Initial Catalog=Ventas;User ID=sa;Password=", "SRV:1444", "Ventas", "sa", "",
         false},
        {"Data Source=SRV\\SQLEXPRESS;Initial Catalog=V", "SRV\\SQLEXPRESS", "V", "", "", false},
        {"Data Source=(local);Integrated Security=SSPI;User ID=sa;Password=p;Initial Catalog=V", "localhost",
         "V", "", "", true},
        {"Data Source=.", "localhost", "", "", "", false},
    };
    for (const auto& c : cases) {
        const FreeTdsLogin login = FreeTdsLogin::fromConnectionString(c.connection);
        SCOPED_TRACE(c.connection.toStdString());
        EXPECT_EQ(login.server, c.server);
        EXPECT_EQ(login.database, c.database);
        EXPECT_EQ(login.user, c.user);
        EXPECT_EQ(login.password, c.password);
        EXPECT_EQ(login.integrated, c.integrated);
    }
}

TEST(ClientDump, ThePasswordGoesToAFileAndNamesCannotBecomeOptions)
{
    FakePlatform fake;
    ProcessState state;
    const TraceLog trace(state, fake.clock);
    RecordingUi ui;
    DumpProgress progress(ui);
    const ServerLogin login{"127.0.0.1", 3306, "u", "s3cr3t", "-x host=evil"};
    for (ClientDump::Engine engine : {ClientDump::Engine::MySQL, ClientDump::Engine::PostgreSQL}) {
        ClientDump dump(engine, trace, progress);
        const QStringList arguments = dump.arguments(login, "/w/f.sql", "/tmp/secret");
        EXPECT_FALSE(arguments.join(' ').contains("s3cr3t"));
        if (engine == ClientDump::Engine::MySQL) {
            EXPECT_EQ(arguments.first(), "--defaults-extra-file=/tmp/secret");
            EXPECT_EQ(arguments.mid(arguments.size() - 2), QStringList({"--", "-x host=evil"}));
            EXPECT_TRUE(arguments.contains("--complete-insert"));
        } else {
            EXPECT_EQ(arguments.last(), "--dbname=dbname='-x host=evil'");
            EXPECT_TRUE(arguments.contains("--column-inserts"));
        }
    }
    EXPECT_EQ(ClientDump::secretsText(ClientDump::Engine::MySQL, "a\"b\\c#d"),
              "[client]\npassword=\"a\\\"b\\\\c#d\"\n");
    EXPECT_EQ(ClientDump::secretsText(ClientDump::Engine::PostgreSQL, "a:b\\c"), "*:*:*:*:a\\:b\\\\c\n");
}

TEST(ConnectionTrace, ShowsTheConnectionButNeverThePassword)
{
    QTemporaryDir dir;
    FakePlatform fake;
    ProcessState state;
    state.workingDirectory = dir.path();
    state.nivelDebug = 6;
    TraceLog trace(state, fake.clock);
    const QString scrambled = Encriptar("clave", "k");
    QVariantMap columns;
    columns["MotorDB"] = "MS SQL";
    columns["TipoConexion"] = 2;
    columns["ServidorDB"] = "SRV";
    columns["PuertoDB"] = "1433";
    columns["NombreDB"] = "Ventas";
    columns["UserDB"] = "sa";
    columns["ConnectionString"] = QString("Data Source=SRV;Password=" + scrambled);
    MotorDbRow row = MotorDbRow::fromColumns(columns);
    ConnectionTrace::serverBackup(trace, row);
    row.motorDB = "Firebird";
    row.tipoConexion = 1;
    ConnectionTrace::serverBackup(trace, row);
    const QStringList messages = traceMessages(readLines(QDir(dir.path()).filePath("BKP.dbg")));
    EXPECT_EQ(messages,
              QStringList({"Motor    DB  : MS SQL", "Tipo Conexion: 2 (TCP/IP)", "Servidor DB  : SRV",
                           "Puerto   DB  : 1433", "Nombre   DB  : Ventas", "User     DB  : sa",
                           "ConnectionString : Data Source=SRV;Password=*****", "Motor    DB  : Firebird",
                           "Tipo Conexion: 1 (Local)", "Nombre   DB  : Ventas", "User     DB  : sa"}));
}

} // namespace
} // namespace corvellan::test
