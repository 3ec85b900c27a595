#include "engine/PowerOffOrRestart.h"
#include "engine/ScheduledRuns.h"
#include "scheduler/AlarmEntry.h"
#include "support/CoreStateAccess.h"
#include "support/CoreFixture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

const QString WaitingToPowerOff = "1: Esperando para Apagar el Ordenador...";
const QString WaitingToRestart = "1: Esperando para Reiniciar la Applicación...";

class PowerOffRestartTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        source("informe.txt", "datos del día");
        state.nivelDebug = 6;
        addTask("1");                         // the task the computer powers off after
        addTask("2");                         // any other task
        addTask("3", {{"ReiniciarAppl", 1}}); // restarts the program after its run
        Configuracion& settings = core.configuracion();
        settings.ApagarAlFinlizar = true;
        settings.ApagarDespuesDe_IdBackup = "1";
    }

    PowerOffOrRestart& timer() { return core.powerOffOrRestart(); }

    /// A run as the scheduler's alarm starts it, a minute after the last one fell due.
    void scheduledRun(const QString& id)
    {
        AlarmEntry entry;
        entry.ident = id.toLongLong();
        entry.executed = 1;
        fake.clock.advance(std::chrono::minutes(1));
        core.scheduledRuns().runDueEntry(entry, fake.clock.now());
    }

    /// The user's start command, cancelled in the middle of the run when asked to.
    void manualRun(const QString& id, bool cancel)
    {
        if (cancel)
            ui.onPendingEvents = [this] {
                if (core.runState().CopiaEnProgreso && !core.CopiaCancelada())
                    core.cancelRun();
            };
        core.startTaskByHand(id);
        ui.onPendingEvents = nullptr;
    }

    QString lastNextBackupPane() const
    {
        for (auto it = ui.statusPanes.crbegin(); it != ui.statusPanes.crend(); ++it)
            if (it->startsWith("1: "))
                return *it;
        return {};
    }

    QStringList traced() { return traceMessages(readLines(QDir(work).filePath("BKP.dbg"))); }
};

struct RunCase
{
    const char* what;
    QString task;
    bool onlyAutomatic;
    bool scheduled;
    bool cancel;
    // What follows: the timer, the waiting text, and what the timer does 30 seconds later.
    bool armed;
    QString waitingText;
    int countdowns;
    QStringList restarts;
};

TEST_F(PowerOffRestartTest, WhatARunLeadsToThirtySecondsLater)
{
    const QList<RunCase> cases = {
        {"scheduled run, power off only after automatic runs",
         "1",
         true,
         true,
         false,
         true,
         WaitingToPowerOff,
         1,
         {}},
        {"manual run, power off only after automatic runs", "1", true, false, false, false, {}, 0, {}},
        {"manual run, power off after every run", "1", false, false, false, true, WaitingToPowerOff, 1, {}},
        {"scheduled run of another task", "2", false, true, false, false, {}, 0, {}},
        {"manual run of another task", "2", false, false, false, false, {}, 0, {}},
        {"run of a task that restarts the program",
         "3",
         true,
         false,
         false,
         true,
         WaitingToRestart,
         0,
         {"Restart"}},
        {"cancelled run of a task that restarts the program", "3", true, false, true, false, {}, 0, {}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        core.configuracion().ApagarSoloAutomatico = c.onlyAutomatic;
        ui.statusPanes.clear();
        ui.powerOffCountdowns = 0;
        ui.restarts.clear();
        const int powerOffsBefore = fake.power.requests();
        // A leaked atom for the sweep at the end of the run.
        fake.atoms.add(0xC123, "ControlOfs00000000DEADBEEF");

        if (c.scheduled)
            scheduledRun(c.task);
        else
            manualRun(c.task, c.cancel);

        EXPECT_EQ(timer().isArmed(), c.armed);
        EXPECT_EQ(core.runState().ApagandoOReiniciando, c.armed);
        if (c.armed)
            EXPECT_EQ(lastNextBackupPane(), c.waitingText);
        else
            EXPECT_FALSE(lastNextBackupPane().startsWith("1: Esperando"))
                << lastNextBackupPane().toStdString();
        EXPECT_FALSE(core.runState().InicioManual);
        EXPECT_EQ(fake.atoms.contains(0xC123), c.cancel) << "the sweep runs after every run not cancelled";

        if (c.armed)
            timer().fire();
        EXPECT_FALSE(timer().isArmed());
        EXPECT_EQ(ui.powerOffCountdowns, c.countdowns);
        EXPECT_EQ(fake.power.requests() - powerOffsBefore, c.countdowns)
            << "the countdown running out powers off without another question";
        EXPECT_EQ(ui.restarts, c.restarts);
        EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxes.join('\n').toStdString();
        if (c.countdowns > 0) {
            EXPECT_FALSE(core.runState().ApagadoPendiente) << "the timer consumes the request";
        }
    }
}

TEST_F(PowerOffRestartTest, TheTimerHidesTheWaitingWindowAndTracesItself)
{
    scheduledRun("1");
    timer().fire();
    EXPECT_EQ(ui.waitingWindowHides, 1);
    EXPECT_TRUE(traced().contains("TIMER: TimerParaApagarOCerrar"));
    EXPECT_TRUE(traced().contains("TIMER: RecogerBasuraAtoms"));
    EXPECT_TRUE(traced().contains("[17]Inicio de Apagado Automatico Activado"));
}

TEST_F(PowerOffRestartTest, NoApagarGoesBackToIdleAndTheNextRunAsksAgain)
{
    ui.powerOffAnswer = false;
    scheduledRun("1");
    timer().fire();
    EXPECT_EQ(ui.powerOffCountdowns, 1);
    EXPECT_EQ(fake.power.requests(), 0);
    EXPECT_FALSE(core.runState().ApagandoOReiniciando);
    EXPECT_FALSE(lastNextBackupPane().startsWith("1: Esperando")) << lastNextBackupPane().toStdString();
    EXPECT_TRUE(core.configuracion().ApagarAlFinlizar);

    scheduledRun("1");
    EXPECT_TRUE(timer().isArmed());
    EXPECT_EQ(lastNextBackupPane(), WaitingToPowerOff);
}

TEST_F(PowerOffRestartTest, ARefusedPowerOffIsOnlyTraced)
{
    fake.power.refuseWith("Interactive authentication required.");
    scheduledRun("1");
    timer().fire();
    EXPECT_EQ(fake.power.requests(), 1);
    EXPECT_TRUE(traced().contains("No se pudo apagar el equipo: Interactive authentication required."));
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxes.join('\n').toStdString();
    EXPECT_EQ(ui.closeRequests, 0);
}

TEST_F(PowerOffRestartTest, ARestartWaitsForNoRunAndNeverHappensInTheService)
{
    manualRun("3", false);
    ASSERT_TRUE(timer().isArmed());
    // A run started within the 30 seconds is still going when the timer fires.
    CoreStateAccess::of(core).CopiaEnProgreso = true;
    timer().fire();
    CoreStateAccess::of(core).CopiaEnProgreso = false;
    EXPECT_TRUE(ui.restarts.isEmpty());
    EXPECT_FALSE(timer().isArmed());

    state.runMode = RunMode::ApplServicio;
    timer().ReiniciarPrograma();
    EXPECT_TRUE(ui.restarts.isEmpty());
}

TEST_F(PowerOffRestartTest, ARestartThatCannotStartTheProgramKeepsThisOneRunning)
{
    ui.restartStarts = false;
    manualRun("3", false);
    timer().fire();
    EXPECT_EQ(ui.restarts, QStringList{"Restart"});
    EXPECT_TRUE(traced().contains("Reinicio del Programa"));
    EXPECT_TRUE(traced().contains("No se pudo reiniciar el programa."));
    EXPECT_EQ(ui.closeRequests, 0);
}

TEST_F(PowerOffRestartTest, CommandLineRunWithOneOffersThePowerOffInsteadOfClosing)
{
    core.configuracion().ApagarAlFinlizar = false;
    state.firstArgument = "2";
    state.secondArgument = "1";
    core.runFromCommandLine();
    EXPECT_EQ(ui.closeRequests, 0);
    EXPECT_TRUE(timer().isArmed());

    timer().fire();
    EXPECT_EQ(ui.powerOffCountdowns, 1);
    EXPECT_EQ(fake.power.requests(), 1);
}

TEST_F(PowerOffRestartTest, ArmedAfterTheEndOfWindowsTheTimerClosesTheProgram)
{
    manualRun("3", false);
    core.requestProgramEnd();
    timer().fire();
    EXPECT_EQ(ui.closeRequests, 1);
    EXPECT_TRUE(ui.restarts.isEmpty());
}

} // namespace
