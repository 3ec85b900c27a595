/*
 * Runs the program's start-up against fakes and a real SQLite file in a temporary folder. Each
 * StartupSequenceTest case lays down a template, a catalogue, a broken file or nothing, calls
 * start(), and then reads the outcome along with such traces as splash texts, boxes, sleeps and
 * stored settings. The fixture's objects outlive a single start(), so a second call after closing
 * the catalogue acts as the next launch of the program. The remaining tests cover how the working
 * directory is chosen and how the service is stopped and started again.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Configuracion.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SqliteDatabase.h"
#include "process/ErrorHandler.h"
#include "process/ProcessState.h"
#include "process/ServiceRestart.h"
#include "process/StartupSequence.h"
#include "process/TraceLog.h"
#include "support/FakePlatform.h"
#include "support/UpgradeTraceLines.h"
#include "support/RecordingUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;
using namespace std::chrono_literals;

namespace {

class StartupSequenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Without this value the working directory would fall back to the program folder passed to
        // run(), outside the sandbox.
        fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::DirectorioTrabajo, dir.path());
        state.runMode = RunMode::ApplNormal;
        // Kept short so that the locked-catalogue case fails soon instead of waiting for a lock
        // that will not be freed.
        catalogue.setBusyTimeout(50);
    }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Builds a new sequence for each call but hands it the same state, catalogue and settings, so
    // counters and recorded sleeps add up over several starts.
    StartupSequence::Outcome start(const QStringList& arguments = {})
    {
        StartupSequence::Hooks hooks;
        hooks.reviewTasks = [this] { ++reviews; };
        hooks.limpiarBandeja = [this] { ++traySweeps; };
        StartupSequence sequence(state, fake.platform(), ui, trace, errors, catalogue, settings, hooks);
        return sequence.run(arguments, "/opt/corvellan");
    }

    QStringList traced() const { return traceMessages(readLines(file("BKP.dbg"))); }

    QTemporaryDir dir;
    FakePlatform fake;
    ProcessState state;
    RecordingUi ui;
    // Built from state and fake, so it has to be declared after them: members are initialised in
    // declaration order.
    TraceLog trace{state, fake.clock};
    ErrorHandler errors{state, fake.platform()};
    SqliteDatabase catalogue;
    Configuracion settings;
    int reviews = 0;
    int traySweeps = 0;
};

TEST_F(StartupSequenceTest, FirstStartMakesTheCatalogueFromTheTemplate)
{
    writeTemplateCatalogue(file("Corvellan_base.dll"));
    fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::ValorDebug, "1");

    EXPECT_EQ(start(), StartupSequence::Outcome::Normal);

    // The template is renamed, not copied, and the single 3000 ms sleep below belongs to that
    // rename.
    EXPECT_FALSE(QFile::exists(file("Corvellan_base.dll")));
    EXPECT_TRUE(QFile::exists(file("Corvellan.db3")));
    // The template is readable by all; the catalogue, in a folder of its owner's alone, by its owner only.
    EXPECT_EQ(QFileInfo(file("Corvellan.db3")).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(fake.clock.sleeps(), QList<std::chrono::milliseconds>{3000ms});
    EXPECT_EQ(ui.splashTexts,
              (QStringList{"Conectando...", "Conectado", "Verificando Integridad...", "Integridad Verificada",
                           "Configurando...", QStringLiteral("Configuración Ok!"), "Revisando Tareas...",
                           "Tareas Ok!"}));
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(state.nivelDebug, 1);
    EXPECT_EQ(state.workingDirectory, dir.path());
    EXPECT_EQ(state.instanceNumber.size(), 5);
    EXPECT_EQ(state.alarmFilePath, file("CorvellanScheduler.ini"));
    EXPECT_EQ(settings.LOG_DirectorioDeLosLogs, "./Log") << "the legacy default stays as it is";
    EXPECT_EQ(reviews, 1);
    const QStringList lines = traced();
    // Two lines follow the upgrade's own: the one about the keys, at size() - 2, and the start
    // line, at the end.
    ASSERT_EQ(lines.size(), FullUpgradeLines.size() + 2);
    EXPECT_EQ(lines.first(), "Se agrego tabla 1.1 Modif. v.1.2.7.88");
    EXPECT_EQ(lines.at(lines.size() - 2), "InstallationKeys: 4 values of the machine settings written");
    EXPECT_TRUE(CredentialKeys(fake.hklm).hasOwnKeys());
    EXPECT_EQ(lines.last(), "Inicio del Programa");
    EXPECT_TRUE(readLines(file("BKP.dbg")).last().contains("Appl[" + state.instanceNumber + "]: "));
}

TEST_F(StartupSequenceTest, ExistingCatalogueLeavesTheTemplateAloneAndLevelZeroTracesNothing)
{
    writeTemplateCatalogue(file("Corvellan_base.dll"));
    ASSERT_EQ(start(), StartupSequence::Outcome::Normal);
    catalogue.close();
    // A second template beside the finished catalogue shows that the catalogue is looked for
    // first; otherwise this one would be renamed too.
    writeTemplateCatalogue(file("Corvellan_base.dll"));
    QFile::remove(file("BKP.dbg"));

    RecordingUi secondUi;
    ui = secondUi;
    EXPECT_EQ(start(), StartupSequence::Outcome::Normal);
    EXPECT_TRUE(QFile::exists(file("Corvellan_base.dll")));
    EXPECT_FALSE(QFile::exists(file("BKP.dbg")));
    EXPECT_EQ(fake.clock.sleeps().size(), 1) << "no wait without a rename";
}

TEST_F(StartupSequenceTest, EmptyLogFolderBecomesTheWorkingDirectorysLogFolder)
{
    writeTemplateCatalogue(file("Corvellan_base.dll"));
    ASSERT_EQ(start(), StartupSequence::Outcome::Normal);
    // Only an empty value is replaced; the default "./Log" is kept as text, as the first-start
    // test checks.
    ASSERT_TRUE(catalogue.exec("UPDATE sys_config SET LOG_DirectorioDeLosLogs = ''"));
    catalogue.close();
    EXPECT_EQ(start(), StartupSequence::Outcome::Normal);
    EXPECT_EQ(settings.LOG_DirectorioDeLosLogs, file("Log"));
}

// An earlier version left its credentials under the built-in keys; the mail password must load the same
// on the start that moves it, and only the installation's keys open it afterwards.
TEST_F(StartupSequenceTest, UpgradeMovesTheCataloguesCredentialsOntoTheDrawnKeys)
{
    writeCurrentCatalogue(file("Corvellan.db3"));
    const QString builtIn = CredentialKeys::builtInText(CredentialKey::Correo);
    {
        SqliteDatabase old;
        ASSERT_TRUE(old.open(file("Corvellan.db3")));
        ASSERT_TRUE(old.exec("UPDATE sys_config SET SMTP_Pass = ?", {Encriptar("clave correo", builtIn)}));
    }

    ASSERT_EQ(start(), StartupSequence::Outcome::Normal);

    EXPECT_EQ(settings.SMTP_Pass, "clave correo");
    const QString stored = catalogue.scalar("SELECT SMTP_Pass FROM sys_config")->toString();
    // The built-in key no longer opens the value, so it was encrypted again and not just left in
    // place.
    EXPECT_FALSE(Desencriptar(stored, builtIn).has_value());
    // Reading the key back through a new CredentialKeys shows that it was stored in the machine
    // settings and not only held in memory.
    EXPECT_EQ(unscrambleCredential(stored, CredentialKey::Correo,
                                   CredentialKeys(fake.hklm).text(CredentialKey::Correo)),
              QString("clave correo"));
}

TEST_F(StartupSequenceTest, MissingCatalogueAndTemplateEndStartUpAndCreateNothing)
{
    EXPECT_EQ(start(), StartupSequence::Outcome::Ended);
    EXPECT_EQ(ui.boxes, QStringList{"fatal: No se encuentra la Base de Datos de Corvellan"});
    // Opening a missing SQLite file may leave an empty one behind, so the check for existence has
    // to come before any open.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_EQ(reviews, 0);
}

TEST_F(StartupSequenceTest, FileThatIsNotADatabaseIsTriedThreeTimesAndLeftUnchanged)
{
    // Some 5800 bytes of text: an empty file would not do, since SQLite takes one for a new, empty
    // database.
    const QByteArray notSqlite = QByteArray("esto no es una base de datos\n").repeated(200);
    ASSERT_TRUE(writeFile(file("Corvellan.db3"), notSqlite));

    EXPECT_EQ(start(), StartupSequence::Outcome::Ended);
    EXPECT_EQ(ui.splashTexts, (QStringList{"Conectando...", "Conectando...2/3", "Conectando...3/3"}));
    // Three tries have two waits between them; there is none after the last.
    EXPECT_EQ(fake.clock.sleeps(), (QList<std::chrono::milliseconds>{5000ms, 5000ms}));
    EXPECT_EQ(ui.boxes, QStringList{"fatal: No se puede Conectar a la Base de Datos"});
    EXPECT_FALSE(ui.fatalDetails.first().isEmpty()) << "the reason reaches the log";
    EXPECT_EQ(readFile(file("Corvellan.db3")), notSqlite);
}

TEST_F(StartupSequenceTest, LockedCatalogueCannotBeConnectedAndIsLeftUnchanged)
{
    writeTemplateCatalogue(file("Corvellan.db3"));
    const QByteArray before = readFile(file("Corvellan.db3"));
    SqliteDatabase holder;
    ASSERT_TRUE(holder.open(file("Corvellan.db3")));
    // With a rollback journal, the exclusive lock keeps other connections from even reading, so
    // start() fails while connecting and not later in the upgrade.
    ASSERT_TRUE(holder.exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(holder.exec("CREATE TABLE pending (x)"));

    EXPECT_EQ(start(), StartupSequence::Outcome::Ended);
    EXPECT_EQ(ui.fatalErrors, QStringList{"No se puede Conectar a la Base de Datos"});
    // Undoes the holder's own table, so any difference in the bytes would come from start().
    ASSERT_TRUE(holder.exec("ROLLBACK"));
    holder.close();
    EXPECT_EQ(readFile(file("Corvellan.db3")), before);
}

TEST_F(StartupSequenceTest, FailedUpgradeShowsItsBoxThenTheFatalMessage)
{
    writeTemplateCatalogue(file("Corvellan.db3"));
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(file("Corvellan.db3")));
        // SQLite refuses to add a column that is already there, so the upgrade's own step for it
        // fails.
        ASSERT_TRUE(db.exec("ALTER TABLE backups ADD monitorear_hs INTEGER"));
    }
    EXPECT_EQ(start(), StartupSequence::Outcome::Ended);
    EXPECT_EQ(ui.boxes,
              (QStringList{"error: No se puede validar la \"Base de Datos\". Revise los Permisos.\nSi el "
                           "problema persiste, consulte con el \"Administrador del Sistema\".",
                           "fatal: No Se Pudo Verificar Estructura de la Base de Datos."}));
    EXPECT_TRUE(traced().last().startsWith("VerificarEstructura: "));
}

TEST_F(StartupSequenceTest, UnreadableStoredSettingIsReportedAndStartUpGoesOn)
{
    writeTemplateCatalogue(file("Corvellan_base.dll"));
    ASSERT_EQ(start(), StartupSequence::Outcome::Normal);
    ASSERT_TRUE(catalogue.exec("UPDATE sys_config SET SMTP_Pass = '!!!!', SMTP_Puerto = 587"));
    catalogue.close();
    EXPECT_EQ(start(), StartupSequence::Outcome::Normal);
    // The error file is found by pattern because its name isn't known here. value() gives an empty
    // string past the end, so a missing file or line fails the comparison.
    EXPECT_EQ(
        readLines(QDir(dir.path()).filePath(QDir(dir.path()).entryList({"Err*.txt"}).value(0))).value(6),
        "Message = Invalid Base64 Character");
}

struct CommandLineCase
{
    QStringList arguments;
    StartupSequence::Outcome outcome;
    // What the state holds after the start: a leading slash is gone, so "/Restart" is kept as
    // "Restart".
    QString firstArgumentAfter;
    int traySweeps;
};

TEST_F(StartupSequenceTest, CommandLineDecidesBetweenANormalStartAndACommandLineRun)
{
    writeTemplateCatalogue(file("Corvellan.db3"));
    using O = StartupSequence::Outcome;
    // No argument, "0", a blank and "Restart" lead to a normal start, and "Restart" also clears
    // the tray. Anything else here is a command-line run, even text that is no number, and reaches
    // the state unaltered apart from the slash.
    const QList<CommandLineCase> cases = {
        {{}, O::Normal, "", 0},
        {{"0"}, O::Normal, "0", 0},
        {{" "}, O::Normal, " ", 0},
        {{"Restart"}, O::Normal, "Restart", 1},
        {{"/Restart"}, O::Normal, "Restart", 1},
        {{"12345678"}, O::CommandLineRun, "12345678", 0},
        {{"/12345678", "1"}, O::CommandLineRun, "12345678", 0},
        {{"7"}, O::CommandLineRun, "7", 0},
        {{"1' OR '1'='1"}, O::CommandLineRun, "1' OR '1'='1", 0},
    };
    for (const CommandLineCase& c : cases) {
        // Both counters live in the fixture and would carry over from the case before.
        traySweeps = 0;
        reviews = 0;
        catalogue.close();
        EXPECT_EQ(start(c.arguments), c.outcome) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(state.firstArgument, c.firstArgumentAfter);
        EXPECT_EQ(state.secondArgument, c.arguments.value(1));
        EXPECT_EQ(traySweeps, c.traySweeps);
        EXPECT_EQ(reviews, c.outcome == O::Normal ? 1 : 0) << "a command-line run leaves the scheduler off";
    }
}

TEST_F(StartupSequenceTest, ServiceProgramIgnoresTheCommandLine)
{
    writeTemplateCatalogue(file("Corvellan.db3"));
    state.runMode = RunMode::ApplServicio;
    EXPECT_EQ(start({"12345678", "1"}), StartupSequence::Outcome::Normal);
    EXPECT_TRUE(state.firstArgument.isEmpty());
    EXPECT_TRUE(state.secondArgument.isEmpty());
}

struct DirectoryCase
{
    QString value;
    QString wowValue;
    QString expected;
};

TEST(WorkingDirectoryTest, ComesFromTheSettingItsTwinOrTheProgramFolder)
{
    // The first value wins over its twin, and the program folder is used when both are missing. A
    // trailing slash is cut, except from "/", which would become empty.
    const QList<DirectoryCase> cases = {
        {"/srv/corvellan/", "/other", "/srv/corvellan"},
        {"/srv/corvellan", "", "/srv/corvellan"},
        {"", "/srv/wow/", "/srv/wow"},
        {"", "", "/opt/corvellan"},
        {"/", "", "/"},
    };
    for (const DirectoryCase& c : cases) {
        FakePlatform fake;
        // An empty field means the value is not stored at all, rather than stored as empty text.
        if (!c.value.isEmpty())
            fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::DirectorioTrabajo, c.value);
        if (!c.wowValue.isEmpty())
            fake.hklm.writeValue(MachineSettings::ProgramKeyWow6432, MachineSettings::DirectorioTrabajo,
                                 c.wowValue);
        EXPECT_EQ(resolveWorkingDirectory(fake.hklm, "/opt/corvellan/"), c.expected) << c.value.toStdString();
    }
}

TEST(ReiniciarServicioTest, StopsWaitsForTheProcessToEndAndStartsAgain)
{
    FakePlatform fake;
    fake.processes.setRunning({"/opt/corvellan/CorvellanSvc"});
    // Three polls still find the program and the fourth does not; one sleep for each makes the 4
    // counted below.
    fake.processes.changeAfterQueries(3, [&] { fake.processes.setRunning({}); });
    ReiniciarServicio(fake.platform());
    EXPECT_EQ(fake.services.calls(), (QStringList{"stop FServicioBKP", "start FServicioBKP"}));
    EXPECT_EQ(fake.clock.sleeps().size(), 4) << "polls until the answer was no";
}

TEST(ReiniciarServicioTest, GivesUpWaitingAfterTwentySecondsAndStartsAnyway)
{
    FakePlatform fake;
    fake.processes.setRunning({"CorvellanSvc"});
    ReiniciarServicio(fake.platform());
    // The program never ends here, so the limit is what stops the loop: 40 sleeps in twenty
    // seconds is one every 500 ms.
    EXPECT_EQ(fake.clock.sleeps().size(), 40);
    EXPECT_EQ(fake.services.calls().last(), "start FServicioBKP");
}

TEST(ReiniciarServicioTest, StoppedOrRefusingServiceIsOnlyStartedAndAMissingOneIsLeftAlone)
{
    FakePlatform stopped;
    stopped.services.setState(ServiceControl::State::Stopped);
    ReiniciarServicio(stopped.platform());
    EXPECT_EQ(stopped.services.calls(), QStringList{"start FServicioBKP"});

    FakePlatform refusing;
    // When the stop is refused there is nothing to wait for, so no sleep is made and the start
    // follows at once.
    refusing.services.setAcceptStop(false);
    ReiniciarServicio(refusing.platform());
    EXPECT_EQ(refusing.services.calls(), (QStringList{"stop FServicioBKP", "start FServicioBKP"}));
    EXPECT_TRUE(refusing.clock.sleeps().isEmpty());

    FakePlatform missing;
    missing.services.setInstalled(false);
    ReiniciarServicio(missing.platform());
    EXPECT_TRUE(missing.services.calls().isEmpty());
}

} // namespace
