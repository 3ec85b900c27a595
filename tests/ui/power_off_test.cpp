/*
 * Drives the power-off countdown dialog, and the main window's delayed power-off or restart,
 * through their real widgets. The dialog tests call the tick slot by hand, so the count moves
 * without waiting for the clock. The main window tests run a backup task, check that it left the
 * core armed, and then call fire() in place of the timer running out. Restarts end in a list kept
 * by the replaced port and power requests in the fixture's fake, so both can be counted
 * afterwards.
 */
#include "engine/PowerOffOrRestart.h"
#include "support/CoreFixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessageBoxes.h"
#include "ui/DesktopUi.h"
#include "ui/TFApagarEquipo.h"
#include "ui/TFPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// The box shown when a command is refused because a power-off or restart is pending. The part
// before the colon is the kind of box, as the recorder writes it.
const QString Guard = "information: La aplicación se encuentra en proceso de Apagado o Reinicio.";

QString secondsShown(const TFApagarEquipo& dialog)
{
    return dialog.findChild<QLabel*>("LblSegundos")->text();
}

TEST(PowerOffCountdown, ShowsTheTextCountsFromFiftyNineAndPowersOffAtZero)
{
    TFApagarEquipo dialog;
    EXPECT_EQ(dialog.windowTitle(), "Apagar el Equipo");
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog.findChild<QGroupBox*>("GrpApagado")->title(), " Corvellan Apagado Automático ");
    EXPECT_EQ(
        dialog.findChild<QLabel*>("LblTexto")->text(),
        "El programa Corvellan, apagará en forma automática el equipo, si no desea apagarlo, presione el "
        "botón \"No Apagar\".\nDe lo contrario cierre todos los programas y espere a que se apague en "
        "forma automática, presione \"Apagar\" si no desea esperar la cuenta regresiva.");

    dialog.open();
    EXPECT_EQ(dialog.remainingSeconds(), 59);
    EXPECT_EQ(secondsShown(dialog), "59");
    // 58 ticks take the count from 59 to 1, shown with two digits while the dialog is still up.
    // The 59th tick reaches 00 and closes the dialog as accepted.
    for (int second = 0; second < 58; ++second)
        dialog.TimerCuentaRegresivaTimer();
    EXPECT_EQ(secondsShown(dialog), "01");
    EXPECT_TRUE(dialog.isVisible());
    dialog.TimerCuentaRegresivaTimer();
    EXPECT_EQ(secondsShown(dialog), "00");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(PowerOffCountdown, ButtonsCloseWithOkOrCancelAndAShowStartsTheCountAgain)
{
    TFApagarEquipo dialog;
    dialog.open();
    dialog.TimerCuentaRegresivaTimer();
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnNoApagar"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // The same object is opened again after a tick had moved its count on, so 59 here shows that
    // opening resets the count and does not resume it.
    dialog.open();
    EXPECT_EQ(secondsShown(dialog), "59");
    QTest::mouseClick(dialog.findChild<QPushButton*>("BtnApagarAhora"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

/// The desktop's port, except that a restart is recorded instead of ending the test program.
class RestartRecordingUi : public DesktopUi
{
public:
    bool restartProgram(const QString& argument) override
    {
        restarts << argument;
        return true;
    }
    QStringList restarts;
};

class MainWindowPowerOffTest : public CoreFixtureWith<RestartRecordingUi>
{
protected:
    void SetUp() override
    {
        // The port gets its core before the base set-up runs, so anything that set-up asks of the
        // desktop already finds one.
        ui.setCore(&core);
        CoreFixtureWith<RestartRecordingUi>::SetUp();
        window = std::make_unique<TFPrincipal>(core);
        ui.setMainWindow(window.get());
        window->startUpDone();
        window->show();
        source("informe.txt", "datos del día\n");
    }

    void TearDown() override { window.reset(); }

    RecordingMessageBoxes boxes;
    std::unique_ptr<TFPrincipal> window;
};

TEST_F(MainWindowPowerOffTest, RestartTaskArmsTheTimerNuevaWaitsAndTheTimerRestarts)
{
    addTask("1", {{"ReiniciarAppl", 1}});
    window->refreshTasks("1");
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_EQ(historyRows(), 1);
    EXPECT_TRUE(core.powerOffOrRestart().isArmed());
    EXPECT_EQ(window->statusPaneText(1), "Esperando para Reiniciar la Applicación...");

    // Both commands are refused while the restart is pending. Each adds one box, hence the two
    // equal entries, and no restart is recorded yet.
    window->Nueva1Click();
    window->action("actionReiniciarAplicacion")->trigger();
    EXPECT_EQ(boxes.shown, QStringList({Guard, Guard}));
    EXPECT_TRUE(ui.restarts.isEmpty());

    core.powerOffOrRestart().fire();
    EXPECT_EQ(ui.restarts, QStringList{"Restart"});
}

TEST_F(MainWindowPowerOffTest, ReiniciarAplicacionRestartsAtOnce)
{
    window->action("actionReiniciarAplicacion")->trigger();
    EXPECT_EQ(ui.restarts, QStringList{"Restart"});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindowPowerOffTest, NoApagarInTheRealCountdownLeavesTheComputerOn)
{
    addTask("1");
    core.configuracion().ApagarAlFinlizar = true;
    // Ties the power-off to the task with id 1. The next setting is cleared because the run below
    // is started from the Iniciar action.
    core.configuracion().ApagarDespuesDe_IdBackup = "1";
    core.configuracion().ApagarSoloAutomatico = false;
    window->refreshTasks("1");
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_TRUE(core.powerOffOrRestart().isArmed());
    EXPECT_EQ(window->statusPaneText(1), "Esperando para Apagar el Ordenador...");

    QString countdownTitle;
    // fire() does not return until the modal countdown closes, so the click has to be queued
    // beforehand; a zero delay runs it once the dialog's event loop turns. A fatal check in the
    // lambda leaves only the lambda.
    QTimer::singleShot(0, [&] {
        auto* countdown = qobject_cast<TFApagarEquipo*>(QApplication::activeModalWidget());
        ASSERT_NE(countdown, nullptr);
        countdownTitle = countdown->windowTitle();
        QTest::mouseClick(countdown->findChild<QPushButton*>("BtnNoApagar"), Qt::LeftButton);
    });
    core.powerOffOrRestart().fire();
    EXPECT_EQ(countdownTitle, "Apagar el Equipo");
    // Declining leaves nothing behind: no power request, the pending flag down and the waiting
    // text gone from the status pane.
    EXPECT_EQ(fake.power.requests(), 0);
    EXPECT_FALSE(core.runState().ApagandoOReiniciando);
    EXPECT_NE(window->statusPaneText(1), "Esperando para Apagar el Ordenador...");
}

} // namespace
