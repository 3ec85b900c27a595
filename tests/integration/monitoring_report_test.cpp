#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "monitor/CentralMonitoring.h"
#include "monitor/MonitoringQueue.h"
#include "support/CoreFixture.h"
#include "support/DatabaseServers.h"
#include "support/RefusingListener.h"

#include <gtest/gtest.h>

namespace corvellan::test {

/// Runs of the real core reporting to a private MariaDB loaded with the central monitoring schema.
class MonitoringReportTest : public CoreFixture
{
public:
    static void SetUpTestSuite()
    {
        server = new MariaDbServer;
        serverUp = server->start();
    }

    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(serverUp) << "the private MariaDB server did not start";
        CoreFixture::SetUp();
        const CommandResult created = server->sql(
            "DROP DATABASE IF EXISTS monitoreo; CREATE DATABASE monitoreo CHARACTER SET utf8mb4;");
        ASSERT_TRUE(created.ok) << created.errors.toStdString();
        const CommandResult loaded = server->sql(
            QString::fromUtf8(readFile(CORVELLAN_TEST_SOURCE_DIR "/monitoring/schema.sql")), "monitoreo");
        ASSERT_TRUE(loaded.ok) << loaded.errors.toStdString();
        core.configuracion().LOG_MonitorearBackup = true;
        pointAt(reachable());
        source("informe.txt", "contenido del informe");
    }

    QString reachable() const { return "127.0.0.1:" + QString::number(server->port()); }
    static QString closed() { return "127.0.0.1:" + QString::number(freePort()); }

    void pointAt(const QString& primary, const QString& secondary = {})
    {
        using namespace MachineSettings;
        fake.hklm.writeValue(ProgramKey, MonitoreoServidor, primary);
        fake.hklm.writeValue(ProgramKey, MonitoreoServidorAlterno, secondary);
        fake.hklm.writeValue(ProgramKey, MonitoreoBase, "monitoreo");
        fake.hklm.writeValue(ProgramKey, MonitoreoUsuario, MariaDbServer::user());
        fake.hklm.writeValue(
            ProgramKey, MonitoreoClave,
            scrambleCredential(MariaDbServer::password(), CredentialKey::BaseDatos, databaseKey()));
    }

    QString databaseKey() { return CredentialKeys(fake.hklm).text(CredentialKey::BaseDatos); }

    QStringList central(const QString& select)
    {
        const CommandResult result = server->sql(select, "monitoreo");
        EXPECT_TRUE(result.ok) << result.errors.toStdString();
        return result.output.split('\n', Qt::SkipEmptyParts);
    }

    int queued() { return core.catalogue().scalar("SELECT COUNT(*) FROM registro_local")->toInt(); }

    bool traceHas(const QString& fragment) const
    {
        return readFile(QDir(work).filePath("BKP.dbg")).contains(fragment.toUtf8());
    }

    void runAt(const QString& id, const QDateTime& when)
    {
        fake.clock.setNow(when);
        core.EjecutarCopia(id);
    }

    static inline MariaDbServer* server = nullptr;
    static inline bool serverUp = false;
};

TEST_F(MonitoringReportTest, TheFirstReportCreatesTheTaskAndLaterReportsUpdateItKeepingFechaAlta)
{
    addTask("7", {{"Nombre", "Contable"}});
    const QDateTime first(QDate(2026, 3, 2), QTime(10, 0, 0));
    runAt("7", first);

    EXPECT_EQ(queued(), 0);
    EXPECT_TRUE(traceHas("[11]Fin Registrar Monitoreo"));
    const QString firstTime = first.toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(
        central(
            "SELECT Id_cliente, Activo, Id_backup, Nombre_tarea, Nombre_pc, Control_en_horas, Fecha_alta, "
            "Ultimo_backup_ok FROM bkp_tareas"),
        QStringList({"0\t1\t7\tContable\tTESTHOST\t24\t" + firstTime + "\t" + firstTime}));
    EXPECT_EQ(
        central("SELECT r.Id_bkp_tarea = t.Id_bkp_tarea, r.Inicio_bkp, r.Fin_bkp, r.Total_archivos, "
                "r.Tipo_backup, r.Nro_backup, r.Version, r.Nro_partes, r.Fecha_hora_registro, r.Resultado, "
                "r.Error FROM bkp_registros r, bkp_tareas t"),
        QStringList(
            {"1\t" + firstTime + "\t" + firstTime + "\t1\tFull\t1\t1.3.0.0\t0\t" + firstTime + "\t0\t0"}));

    ASSERT_TRUE(core.catalogue().exec("UPDATE backups SET Nombre = 'Contable nuevo', Monitorear_hs = 48"));
    fake.host.setComputerName("OTRAPC");
    const QDateTime second = first.addDays(1);
    runAt("7", second);

    const QString secondTime = second.toString("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(
        central(
            "SELECT Nombre_tarea, Nombre_pc, Control_en_horas, Fecha_alta, Ultimo_backup_ok FROM bkp_tareas"),
        QStringList({"Contable nuevo\tOTRAPC\t48\t" + firstTime + "\t" + secondTime}));
    EXPECT_EQ(
        central("SELECT COUNT(DISTINCT Id_bkp_tarea), GROUP_CONCAT(Nro_backup ORDER BY Id_bkp_registro) "
                "FROM bkp_registros"),
        QStringList({"1\t1,2"}));
}

TEST_F(MonitoringReportTest, ResultadoAndUltimoBackupOkFollowTheStatusAndTheSkippedFiles)
{
    CentralMonitoring monitoring(MonitoringAccount::fromMachine(fake.hklm, databaseKey()),
                                 {"instalacion-1", "equipo-1", "1.3.0.0"}, fake.clock);
    struct Case
    {
        int status;
        bool skipped;
        const char* ultimoBackupOk; // the hour of the run it keeps, or NULL
        const char* resultado;
    };
    // Each case ends at hour 10 + its index, so the last good run shows in Ultimo_backup_ok.
    const Case cases[] = {
        {1, false, "NULL", "1"}, {0, false, "11", "0"}, {2, true, "11", "1"},     {5, true, "13", "2"},
        {1, true, "13", "1"},    {0, true, "15", "2"},  {-201, false, "15", "1"}, {5, false, "17", "0"},
    };
    int index = 0;
    for (const Case& item : cases) {
        MonitoringRecord record;
        record.idBackup = "21";
        record.nroBackup = QString::number(index + 1);
        record.nombre = "Ventas";
        record.start = QDateTime(QDate(2026, 4, 1), QTime(9, 0));
        record.end = QDateTime(QDate(2026, 4, 1), QTime(10 + index, 0));
        record.status = item.status;
        record.seOmitieronArchivos = item.skipped;
        QString error;
        ASSERT_EQ(monitoring.EnviarMonitoreo(record, false, &error), MonitoringSend::Sent)
            << error.toStdString();
        const QString expectedOk = QString(item.ultimoBackupOk) == "NULL"
                                       ? "NULL"
                                       : QString("2026-04-01 %1:00:00").arg(item.ultimoBackupOk);
        EXPECT_EQ(central("SELECT Ultimo_backup_ok FROM bkp_tareas"), QStringList({expectedOk}))
            << "case " << index;
        EXPECT_EQ(central("SELECT Resultado, Error FROM bkp_registros ORDER BY Id_bkp_registro DESC LIMIT 1"),
                  QStringList({QString(item.resultado) + "\t" + QString::number(item.status)}))
            << "case " << index;
        ++index;
    }
}

TEST_F(MonitoringReportTest, ReportsQueuedWhileTheServerIsDownGoOutInOrderThroughTheSecondaryServer)
{
    addTask("7");
    pointAt(closed(), closed());
    for (int day = 1; day <= 3; ++day)
        runAt("7", QDateTime(QDate(2026, 5, day), QTime(8, 0)));
    EXPECT_EQ(queued(), 3);
    EXPECT_EQ(central("SELECT COUNT(*) FROM bkp_registros"), QStringList({"0"}));
    EXPECT_FALSE(traceHas("[11]Error al Registrar Monitoreo"));

    pointAt(closed(), reachable());
    runAt("7", QDateTime(QDate(2026, 5, 4), QTime(8, 0)));
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(central("SELECT Nro_backup, Inicio_bkp FROM bkp_registros ORDER BY Id_bkp_registro"),
              QStringList({"1\t2026-05-01 08:00:00", "2\t2026-05-02 08:00:00", "3\t2026-05-03 08:00:00",
                           "4\t2026-05-04 08:00:00"}));
    EXPECT_EQ(central("SELECT COUNT(*) FROM bkp_tareas"), QStringList({"1"}));
}

TEST_F(MonitoringReportTest, AFailedExchangeEndsThePhaseAndKeepsTheQueueInOrder)
{
    addTask("7");
    ASSERT_TRUE(server->sql("DROP TABLE bkp_registros", "monitoreo").ok);
    runAt("7", QDateTime(QDate(2026, 6, 1), QTime(8, 0)));
    runAt("7", QDateTime(QDate(2026, 6, 2), QTime(8, 0)));

    EXPECT_EQ(queued(), 2);
    EXPECT_TRUE(traceHas("[11]Error al Registrar Monitoreo"));
    EXPECT_EQ(taskValue("7", "Nro_backup").toString(), "3");
}

TEST_F(MonitoringReportTest, TheServiceProgramReportsToThePrimaryServerOnly)
{
    pointAt(closed(), reachable());
    MonitoringRecord record;
    record.idBackup = "30";
    record.nombre = "Servicio";
    record.end = QDateTime(QDate(2026, 7, 1), QTime(8, 0));
    CentralMonitoring monitoring(MonitoringAccount::fromMachine(fake.hklm, databaseKey()),
                                 {"instalacion-1", "equipo-1", "1.3.0.0"}, fake.clock);
    EXPECT_EQ(monitoring.EnviarMonitoreo(record, true), MonitoringSend::Failed);
    EXPECT_EQ(central("SELECT COUNT(*) FROM bkp_registros"), QStringList({"0"}));
    EXPECT_EQ(monitoring.EnviarMonitoreo(record, false), MonitoringSend::Sent);

    pointAt(closed(), closed());
    CentralMonitoring unreachable(MonitoringAccount::fromMachine(fake.hklm, databaseKey()),
                                  {"instalacion-1", "equipo-1", "1.3.0.0"}, fake.clock);
    EXPECT_EQ(unreachable.EnviarMonitoreo(record, false), MonitoringSend::Unreachable);
}

TEST_F(MonitoringReportTest, ATaskNameWithQuotesAndNonAsciiCharactersArrivesIntact)
{
    const QString name = QString::fromUtf8("Año 'Ñandú' \"2\"; DROP TABLE bkp_tareas; -- €");
    addTask("8", {{"Nombre", name}});
    runAt("8", QDateTime(QDate(2026, 8, 1), QTime(8, 0)));

    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(central("SELECT HEX(Nombre_tarea) FROM bkp_tareas"),
              QStringList({QString::fromLatin1(name.toUtf8().toHex().toUpper())}));
}

TEST_F(MonitoringReportTest, NothingIsQueuedOrSentWithMonitoringOff)
{
    addTask("7");
    core.configuracion().LOG_MonitorearBackup = false;
    MonitoringRecord earlier;
    earlier.idBackup = "7";
    earlier.nombre = "Anterior";
    ASSERT_TRUE(MonitoringQueue(core.catalogue()).RegistrarMonitoreo(earlier));
    runAt("7", QDateTime(QDate(2026, 9, 1), QTime(8, 0)));

    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(central("SELECT COUNT(*) FROM bkp_registros"), QStringList({"0"}));
}

using MonitoringQueueTest = CoreFixture;

/// A monitoring server that is down must cost a run one attempt per endpoint, not one per queued report:
/// with months of reports queued, every run would wait out each of them.
TEST_F(MonitoringQueueTest, DownServerIsTriedOncePerRunAndTheQueueStaysInOrder)
{
    RefusingListener primary;
    RefusingListener secondary;
    ASSERT_TRUE(primary.isListening() && secondary.isListening());
    using namespace MachineSettings;
    fake.hklm.writeValue(ProgramKey, MonitoreoServidor, "127.0.0.1:" + QString::number(primary.port()));
    fake.hklm.writeValue(ProgramKey, MonitoreoServidorAlterno,
                         "127.0.0.1:" + QString::number(secondary.port()));
    fake.hklm.writeValue(ProgramKey, MonitoreoUsuario, "monitor");
    core.configuracion().LOG_MonitorearBackup = true;
    MonitoringQueue queue(core.catalogue());
    for (int i = 1; i <= 200; ++i) {
        MonitoringRecord record;
        record.idBackup = "7";
        record.nroBackup = QString::number(i);
        record.nombre = "Contable";
        ASSERT_TRUE(queue.RegistrarMonitoreo(record));
    }
    source("informe.txt", "contenido del informe");
    addTask("7");

    EXPECT_EQ(core.EjecutarCopia("7"), RunOutcome::Recorded);

    EXPECT_EQ(primary.attempts(), 1);
    EXPECT_EQ(secondary.attempts(), 1);
    QStringList expected;
    for (int i = 1; i <= 200; ++i)
        expected << QString::number(i);
    expected << "1";
    QStringList numbers;
    for (const QVariantMap& row :
         core.catalogue().rows("SELECT Nro_backup FROM registro_local ORDER BY Id_reg"))
        numbers << row.value("Nro_backup").toString();
    EXPECT_EQ(numbers, expected) << "the queued reports and then this run's own, in their order";
}

} // namespace corvellan::test
