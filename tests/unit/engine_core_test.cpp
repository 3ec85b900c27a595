/*
 * Drives a whole CorvellanCore against a fake platform, a recording user interface and a temporary
 * working folder, then checks what it leaves behind: message boxes, trace lines, run state,
 * catalogue rows and copied files. Every test uses one fixture, which prepares the folder and the
 * registry value that points to it before any core is started. A test then starts the core,
 * changes its state or the fake platform, and runs a task, copies the catalogue or ends the
 * program. The tests about closing build further cores over the same folder, because settings
 * reach another core only through the stored catalogue.
 */
#include "catalogue/CredentialScrambler.h"
#include "catalogue/MachineSettings.h"
#include "catalogue/SettingsStore.h"
#include "engine/CorvellanCore.h"
#include "process/ProcessState.h"
#include "support/CoreStateAccess.h"
#include "support/FakePlatform.h"
#include "support/RecordingUi.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

class CorvellanCoreTest : public ::testing::Test
{
protected:
    // The core already exists here, being a member, but has not been started. Tests call start()
    // themselves, so one can still replace the run mode or add registry values first.
    void SetUp() override
    {
        fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::DirectorioTrabajo, dir.path());
        writeTemplateCatalogue(file("Corvellan_base.dll"));
        state.runMode = RunMode::ApplNormal;
    }

    QString file(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // A failed ASSERT ends this helper, not the test that called it. The error-message setting is
    // changed in memory only, after the start, and is not saved here.
    void startWith(const QStringList& arguments, bool showMessages)
    {
        ASSERT_NE(core.start(arguments, dir.path()), StartupSequence::Outcome::Ended);
        core.configuracion().MostrarMensajesDeError = showMessages;
        ASSERT_TRUE(
            core.catalogue().exec("INSERT INTO backups (Id_backup, Nombre) VALUES (12345678, 'Documentos'), "
                                  "(7, 'Fotos')"));
    }

    // Reads the trace file again on each call, so the result holds what has been traced up to that
    // moment.
    QStringList traced() const { return traceMessages(readLines(file("BKP.dbg"))); }

    QTemporaryDir dir;
    FakePlatform fake;
    ProcessState state;
    RecordingUi ui;
    // Declared last because it is built from the members above it. Members are destroyed in
    // reverse order, so the core goes first, while its state, platform and user interface still
    // exist.
    CorvellanCore core{state, fake.platform(), ui};
};

// The whole argument is taken as an id that no row has. Pasted between quotes into a query, its
// condition would hold for every row and a task would be found; instead the trace repeats it
// unchanged and both rows remain.
TEST_F(CorvellanCoreTest, CommandLineRunOfAnUnknownTaskTracesItAndCloses)
{
    startWith({"1' OR '1'='1"}, true);
    core.runFromCommandLine();
    EXPECT_EQ(ui.boxes,
              QStringList{"error: No se han agregado Tareas.\nHaga click en \"Nueva\" para agregar una."});
    EXPECT_EQ(traced().last(), "La Tarea con ID 1' OR '1'='1 No Existe.");
    EXPECT_TRUE(core.runState().CerrarPrograma);
    EXPECT_EQ(ui.closeRequests, 1);
    EXPECT_EQ(core.catalogue().scalar("SELECT COUNT(*) FROM backups")->toInt(), 2);
}

TEST_F(CorvellanCoreTest, CommandLineRunWhileACopyRunsOnlyTracesWithMessagesOff)
{
    startWith({"/12345678", "1"}, false);
    // Only the flag is set, to pretend that a copy is running. The refused run must neither close
    // the program nor drop the power-off asked for by the second argument.
    CoreStateAccess::of(core).CopiaEnProgreso = true;
    core.runFromCommandLine();
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_EQ(traced().last(), "Existe una copia en progreso.");
    EXPECT_TRUE(core.runState().ApagadoPendiente) << "a second argument of 1 asks for the power-off";
    EXPECT_FALSE(core.runState().CerrarPrograma);
    EXPECT_EQ(ui.closeRequests, 0);
}

TEST_F(CorvellanCoreTest, CommandLineRunOfAKnownTaskRunsItAndCloses)
{
    startWith({"7", "0"}, true);
    core.runFromCommandLine();
    // The text stops at the opening parenthesis, since filter() looks for a part of the line. What
    // follows it in the log is not checked.
    EXPECT_TRUE(core.runLog().filter("Inicio Copia de Seguridad Fotos...(").size() == 1);
    EXPECT_FALSE(core.runState().CopiaEnProgreso);
    EXPECT_TRUE(core.runState().CerrarPrograma);
    EXPECT_EQ(ui.closeRequests, 1);
}

TEST_F(CorvellanCoreTest, CatalogueCopyNeedsTasksAndTheOtherProgramEnded)
{
    // The copy's success line is traced at level 5. Without this value the last check would not
    // find it, as the service program's test below shows.
    fake.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::ValorDebug, "5");
    // Started directly rather than through startWith(), which would add tasks and hide the case of
    // an empty catalogue.
    ASSERT_NE(core.start({}, dir.path()), StartupSequence::Outcome::Ended);
    EXPECT_FALSE(core.copyCatalogueAtEnd()) << "no task yet";
    EXPECT_FALSE(QFile::exists(file("Corvellan.bak")));

    ASSERT_TRUE(core.catalogue().exec("INSERT INTO backups (Id_backup) VALUES (1)"));
    fake.processes.setRunning({"/usr/bin/CorvellanSvc"});
    EXPECT_FALSE(core.copyCatalogueAtEnd()) << "the service program is running";

    fake.processes.setRunning({"/usr/bin/Corvellan"});
    // An older copy with other contents is put there first, so equal files afterwards prove that
    // it was replaced.
    ASSERT_TRUE(writeFile(file("Corvellan.bak"), "old copy"));
    EXPECT_TRUE(core.copyCatalogueAtEnd()) << "the desktop program only looks for the service";
    EXPECT_EQ(readFile(file("Corvellan.bak")), readFile(file("Corvellan.db3")));
    EXPECT_EQ(traced().last(), "Backup SQLite3 OK!.");
}

TEST_F(CorvellanCoreTest, ServiceProgramsCopyWaitsForTheDesktopProgramToEnd)
{
    // Replaces the fixture's run mode before the start. The roles are now swapped: the desktop
    // program is the one that blocks the copy, and its name counts despite other letter case and
    // an .EXE ending.
    state.runMode = RunMode::ApplServicio;
    ASSERT_NE(core.start({}, dir.path()), StartupSequence::Outcome::Ended);
    ASSERT_TRUE(core.catalogue().exec("INSERT INTO backups (Id_backup) VALUES (1)"));
    fake.processes.setRunning({"corvellan.EXE"});
    EXPECT_FALSE(core.copyCatalogueAtEnd());
    fake.processes.setRunning({});
    EXPECT_TRUE(core.copyCatalogueAtEnd());
    EXPECT_FALSE(traced().contains("Backup SQLite3 OK!.")) << "a level-5 line";
}

} // namespace

namespace {

// closeProgram() ends the program only after requestProgramEnd(). Without that call it returns
// false and traces no end.
TEST_F(CorvellanCoreTest, CloseRequestHidesUntilTheProgramIsToEnd)
{
    startWith({}, false);
    EXPECT_FALSE(core.closeProgram());
    EXPECT_FALSE(traced().contains("Fin del Programa"));
}

TEST_F(CorvellanCoreTest, EndOfTheProgramSetsAutostartAndServiceStartType)
{
    struct Case
    {
        const char* name;
        bool asService;
        bool atStart;
        QString entryBefore;
        QString entryAfter;
        QStringList serviceCalls;
    };
    // The program's own path, which on an installed system is not in the working folder.
    const QString program = "/opt/corvellan/bin/Corvellan";
    const QList<Case> cases = {
        {"start at log-in, no entry yet", false, true, "", program, {"setStartType FServicioBKP 4"}},
        {"start at log-in, entry kept",
         false,
         true,
         "/elsewhere/Corvellan",
         "/elsewhere/Corvellan",
         {"setStartType FServicioBKP 4"}},
        {"no start at log-in removes the entry", false, false, program, "", {"setStartType FServicioBKP 4"}},
        {"running as a service leaves both alone", true, false, program, program, {}},
    };
    startWith({}, false);
    // Each case has its own platform and state but shares the catalogue folder, so what one case
    // saves is there when the next one starts. Both settings are therefore assigned before
    // closing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.autostart.setCommand(c.entryBefore);
        // Begins at a value other than the 4 that the desktop cases expect to be set.
        platform.services.setStartTypeValue(2);
        RecordingUi quiet;
        ProcessState ownState;
        ownState.runMode = RunMode::ApplNormal;
        ownState.programPath = program;
        platform.hklm.writeValue(MachineSettings::ProgramKey, MachineSettings::DirectorioTrabajo, dir.path());
        CorvellanCore closing(ownState, platform.platform(), quiet);
        ASSERT_NE(closing.start({}, dir.path()), StartupSequence::Outcome::Ended);
        closing.configuracion().EjecutarComoServicio = c.asService;
        closing.configuracion().EjecutarAlInicio = c.atStart;
        closing.requestProgramEnd();

        EXPECT_TRUE(closing.closeProgram());
        EXPECT_EQ(platform.autostart.command(), c.entryAfter);
        EXPECT_EQ(platform.services.calls(), c.serviceCalls);
        // The settings were saved: a new start reads them back.
        Configuracion stored;
        // Read through a separate store into a fresh Configuracion, so the value comes from the
        // catalogue and not from the core's memory.
        ASSERT_TRUE(
            SettingsStore(closing.catalogue(), CredentialKeys(platform.hklm).text(CredentialKey::Correo))
                .CargarConfiguracion(stored));
        EXPECT_EQ(stored.EjecutarAlInicio, c.atStart);
    }
}

// Two cores change different settings in turn, and all three changes must survive. Closing may
// write only what this core changed: saving everything it holds would put back the port it last
// loaded and lose the 587.
TEST_F(CorvellanCoreTest, ClosingKeepsTheSettingsAnotherProgramChangedMeanwhile)
{
    startWith({}, false);
    // corvellanctl settings, run while the desktop program is open, on the same catalogue.
    auto changeFromTheTerminal = [this](const std::function<void(Configuracion&)>& change) {
        ProcessState ctlState;
        ctlState.runMode = RunMode::ApplNormal;
        RecordingUi quiet;
        CorvellanCore ctl(ctlState, fake.platform(), quiet);
        ASSERT_NE(ctl.start({}, dir.path()), StartupSequence::Outcome::Ended);
        change(ctl.configuracion());
        ASSERT_TRUE(ctl.saveSettings());
    };
    core.configuracion().EjecutarAlInicio = true; // the menu's check mark, saved when the program ends
    changeFromTheTerminal([](Configuracion& c) { c.SMTP_Servidor = "smtp.example.org"; });
    ASSERT_TRUE(core.reloadSettings());
    EXPECT_EQ(core.configuracion().SMTP_Servidor, "smtp.example.org") << "the dialog shows what is stored";
    EXPECT_TRUE(core.configuracion().EjecutarAlInicio) << "a change not yet saved is kept";
    changeFromTheTerminal([](Configuracion& c) { c.SMTP_Puerto = 587; });
    // No reload comes between the second outside change and the closing, so this core does not yet
    // know the new port.
    core.requestProgramEnd();

    ASSERT_TRUE(core.closeProgram());
    Configuracion stored;
    ASSERT_TRUE(SettingsStore(core.catalogue(), CredentialKeys(fake.hklm).text(CredentialKey::Correo))
                    .CargarConfiguracion(stored));
    EXPECT_EQ(stored.SMTP_Servidor, "smtp.example.org");
    EXPECT_EQ(stored.SMTP_Puerto, 587);
    EXPECT_TRUE(stored.EjecutarAlInicio);
}

} // namespace
