#include "catalogue/CredentialScrambler.h"
#include "engine/ScheduledRuns.h"
#include "process/WorkProgress.h"
#include "support/CoreStateAccess.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessageBoxes.h"
#include "ui/DesktopUi.h"
#include "ui/HistoryTableModel.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFPrincipal.h"
#include "ui/TFSeleccionTipoBackup.h"
#include "ui/TFTemplateBackup.h"
#include "ui/TaskTableModel.h"
#include "ui/Translations.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvellan;
using namespace corvellan::test;

namespace {

constexpr int IconNameRole = Qt::UserRole + 1;

class MainWindowTest : public CoreFixtureWith<DesktopUi>
{
protected:
    void SetUp() override
    {
        ui.setCore(&core);
        CoreFixtureWith<DesktopUi>::SetUp();
        window = std::make_unique<TFPrincipal>(core);
        ui.setMainWindow(window.get());
        window->startUpDone();
        window->show();
        source("informe.txt", QByteArray("datos del día\n").repeated(20000));
    }

    void TearDown() override { window.reset(); }

    /// Clicks the toolbar button of an action, as a user would.
    void clickToolButton(const QString& actionName)
    {
        // The toolbar lays out buttons of actions shown again on the next turn of the event loop.
        QCoreApplication::processEvents();
        auto* toolBar = window->findChild<QToolBar*>(QStringLiteral("toolBar"));
        QWidget* button = toolBar->widgetForAction(window->action(actionName));
        ASSERT_NE(button, nullptr) << actionName.toStdString();
        ASSERT_TRUE(button->isVisible()) << actionName.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString taskIcon(int row) const
    {
        return window->taskModel()->index(row, 1).data(IconNameRole).toString();
    }
    QString taskCell(int row, int column) const
    {
        return window->taskModel()->index(row, column).data().toString();
    }

    /// Calls `probe` again and again while a run started by `start` is in progress, as the event loop
    /// turns beside the run's thread.
    void duringRun(const std::function<void()>& start, const std::function<void()>& probe)
    {
        QTimer sampler;
        sampler.setInterval(0);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            if (core.runState().CopiaEnProgreso)
                probe();
        });
        sampler.start();
        start();
        core.waitForRun();
        sampler.stop();
    }

    /// A file that takes the archive step long enough for a user to act while it works.
    void addLargeSource()
    {
        QByteArray bytes(LargeSourceBytes, Qt::Uninitialized);
        QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        source("grande.bin", bytes);
    }
    static constexpr qsizetype LargeSourceBytes = 96 * 1024 * 1024;

    /// The overall bar of a progress window, in thousandths of its length.
    static int overallPermille(TFBarraDeProgreso& progress)
    {
        const QProgressBar* bar = progress.overallBar();
        return bar->maximum() > 0 ? bar->value() * 1000 / bar->maximum() : 0;
    }

    /// Runs the deferred deletions a closed window asked for.
    static void deleteClosedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    RecordingMessageBoxes boxes;
    std::unique_ptr<TFPrincipal> window;
};

TEST_F(MainWindowTest, StartingARunShowsItsProgressAndRecordsIt)
{
    addTask("12345678", {{"Activado", "1"},
                         {"Programacion", "Diaria"},
                         {"Cada_dia", "Todos los días"},
                         {"ALasHora", "08"},
                         {"ALasMin", "00"},
                         {"ALasAMPM", "a.m."}});
    window->refreshTasks();
    ASSERT_EQ(taskIcon(0), "clock");

    QStringList panes;
    QString groupCaption;
    QString overallMessage;
    QString iconDuringRun;
    bool stopShown = false;
    duringRun([&] { clickToolButton("actionIniciar"); },
              [&] {
                  panes << window->statusPaneText(1);
                  // The windows hear of the run's start and end a moment after the run state changes.
                  if (taskIcon(0) == "running")
                      iconDuringRun = taskIcon(0);
                  stopShown = stopShown || (window->action("actionDetener")->isVisible() &&
                                            !window->action("actionIniciar")->isVisible());
                  if (TFBarraDeProgreso* progress = ui.progressWindow()) {
                      groupCaption = progress->groupBox()->title();
                      overallMessage = progress->message(3);
                  }
              });

    EXPECT_TRUE(panes.contains("Haciendo copia de seguridad \"Contable\"")) << panes.join('\n').toStdString();
    EXPECT_EQ(groupCaption, " Tarea: Contable ");
    EXPECT_EQ(overallMessage, "Progreso Total de la Copia de Seguridad.");
    EXPECT_EQ(iconDuringRun, "running");
    EXPECT_TRUE(stopShown);

    EXPECT_EQ(historyRows(), 1) << core.runLog().join('\n').toStdString();
    EXPECT_EQ(taskIcon(0), "clock");
    EXPECT_TRUE(window->action("actionIniciar")->isVisible());
    EXPECT_FALSE(window->action("actionDetener")->isVisible());
    EXPECT_FALSE(taskCell(0, 5).isEmpty()) << "the last run is shown";
    EXPECT_TRUE(core.scheduledRuns().scheduler().isActive()) << "the rebuild after a run by hand";

    clickToolButton("actionHistorico");
    ASSERT_TRUE(window->historyShown());
    ASSERT_EQ(window->historyModel()->rowCount(), 1);
    EXPECT_EQ(window->historyModel()->index(0, 2).data(IconNameRole).toString(), "tick");
    EXPECT_EQ(window->historyModel()->index(0, 5).data().toString(), "Contable");
    EXPECT_EQ(window->historyModel()->index(0, 14).data().toString(), "") << "no parts: the 0 is not shown";
    EXPECT_FALSE(window->action("actionNueva")->isVisible());
    EXPECT_TRUE(window->action("actionDetalleDeLaCopia")->isVisible());

    clickToolButton("actionTareas");
    EXPECT_FALSE(window->historyShown());
    EXPECT_TRUE(window->action("actionIniciar")->isVisible());
}

TEST_F(MainWindowTest, ARunByHandShowsItsBytesAndKeepsItsResultUntilClosed)
{
    // A few MB that do not compress, so that archiving and delivery both move real bytes.
    QRandomGenerator random(7);
    for (int i = 0; i < 4; ++i) {
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        source(QStringLiteral("datos/parte%1.bin").arg(i), bytes);
    }
    // The run goes on beside the event loop: it needs long enough for the bar to be seen moving.
    addLargeSource();
    addTask("1");
    window->refreshTasks();

    bool shown = false;
    QList<int> overall;
    QList<int> whileArchiving;
    QStringList files;
    QStringList counts;
    // The names the run hands to the window, whether or not a turn of the event loop caught them on
    // screen: a fast machine compresses a small file between two turns.
    QMutex handedMutex;
    QStringList handed;
    core.workProgress().setObserver([&](const WorkProgress& progress) {
        QMutexLocker lock(&handedMutex);
        handed << progress.file;
    });
    auto forgetObserver = qScopeGuard([&] { core.workProgress().setObserver({}); });
    duringRun([&] { clickToolButton("actionIniciar"); },
              [&] {
                  // Time goes on between two turns of the event loop, as a real clock's would.
                  fake.clock.advance(std::chrono::milliseconds(150));
                  TFBarraDeProgreso* progress = ui.progressWindow();
                  if (!progress)
                      return;
                  shown = shown || progress->isVisible();
                  overall << overallPermille(*progress);
                  if (progress->message(1) == "Comprimiendo Archivos...")
                      whileArchiving << overallPermille(*progress);
                  files << progress->message(4);
                  counts << progress->message(2);
              });

    EXPECT_TRUE(shown) << "a run started by hand shows its window at once";
    QStringList overallTexts;
    for (int value : overall)
        overallTexts << QString::number(value);
    EXPECT_TRUE(std::is_sorted(overall.begin(), overall.end())) << overallTexts.join(' ').toStdString();
    whileArchiving.erase(std::unique(whileArchiving.begin(), whileArchiving.end()), whileArchiving.end());
    EXPECT_GE(whileArchiving.size(), 3) << "the bar moves during the compression";
    EXPECT_LE(whileArchiving.last(), 600) << "delivery still has its share to go";
    forgetObserver.dismiss();
    core.workProgress().setObserver({});
    files += handed;
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const QString& file) {
        return file.contains(QRegularExpression("(datos/parte[0-3]|grande)\\.bin$"));
    })) << files.join('\n').toStdString();
    const QRegularExpression byteCount("^\\d+ (B|KB|MB) de \\d+ (KB|MB)");
    EXPECT_TRUE(std::any_of(counts.begin(), counts.end(), [&](const QString& count) {
        return byteCount.match(count).hasMatch();
    })) << counts.join('\n').toStdString();

    ASSERT_EQ(historyRows(), 1);
    QPointer<TFBarraDeProgreso> finished = ui.finishedWindow();
    ASSERT_FALSE(finished.isNull());
    EXPECT_TRUE(finished->isVisible());
    EXPECT_EQ(finished->message(1), "Copia terminada");
    EXPECT_EQ(overallPermille(*finished), 1000);
    EXPECT_EQ(finished->cancelButton()->text(), "Cerrar");
    EXPECT_TRUE(finished->cancelButton()->isEnabled());
    QTest::mouseClick(finished->cancelButton(), Qt::LeftButton);
    deleteClosedWindows();
    EXPECT_TRUE(finished.isNull()) << "Cerrar closes the window for good";
    EXPECT_FALSE(core.CopiaCancelada());

    // The scheduler's runs keep the window hidden, and a hidden window goes with its run.
    bool shownWhenScheduled = false;
    duringRun([&] { core.EjecutarCopia("1"); },
              [&] {
                  if (TFBarraDeProgreso* progress = ui.progressWindow())
                      shownWhenScheduled = shownWhenScheduled || progress->isVisible();
              });
    EXPECT_FALSE(shownWhenScheduled);
    EXPECT_EQ(ui.finishedWindow(), nullptr);
    EXPECT_EQ(historyRows(), 2);
}

TEST_F(MainWindowTest, AFailedRunByHandLeavesItsReasonUntilTheNextRun)
{
    addTask("1");
    // A file where the computer's folder would go: the destination cannot take the copy.
    const QString inTheWay = QDir(destination).filePath("TESTHOST");
    ASSERT_TRUE(writeFile(inTheWay, "no es una carpeta"));
    window->refreshTasks();

    clickToolButton("actionIniciar");
    core.waitForRun();
    QPointer<TFBarraDeProgreso> failed = ui.finishedWindow();
    ASSERT_FALSE(failed.isNull());
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->message(1),
              "Error[301] No se ha podido copiar el archivo copia.zip a la siguiente ruta " + destination);
    EXPECT_LT(overallPermille(*failed), 1000);
    EXPECT_EQ(failed->cancelButton()->text(), "Cerrar");
    EXPECT_EQ(historyRows(), 0);

    ASSERT_TRUE(QFile::remove(inTheWay));
    clickToolButton("actionIniciar");
    core.waitForRun();
    EXPECT_TRUE(failed.isNull()) << "the next run takes the old window's place";
    ASSERT_NE(ui.finishedWindow(), nullptr);
    EXPECT_EQ(ui.finishedWindow()->message(1), "Copia terminada");
}

TEST_F(MainWindowTest, StopDuringARunCancelsItAndHistoryWaits)
{
    addLargeSource();
    addTask("1");
    window->refreshTasks();
    bool stopped = false;
    bool historyDuringRun = false;
    duringRun([&] { window->action("actionIniciar")->trigger(); },
              [&] {
                  window->HistoricoClick();
                  historyDuringRun = historyDuringRun || window->historyShown();
                  if (!stopped && window->action("actionDetener")->isVisible()) {
                      stopped = true;
                      clickToolButton("actionDetener");
                  }
              });
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(historyDuringRun);
    EXPECT_EQ(historyRows(), 0);
    EXPECT_EQ(taskValue("1", "Nro_backup").toString(), "1");
    EXPECT_EQ(window->statusPaneText(1).isEmpty(), false);
    EXPECT_FALSE(core.runState().CopiaEnProgreso);
}

/// The run works on its own thread: a modal window opened meanwhile (the task editor of another task)
/// neither stops it nor holds back its end.
TEST_F(MainWindowTest, ARunGoesOnWhileTheEditorIsOpen)
{
    addLargeSource();
    addTask("1");
    addTask("2", {{"Nombre", "Nominas"}});
    window->refreshTasks();
    window->taskGrid()->selectRow(window->taskModel()->rowOf("1"));

    QList<int> progressInEditor;
    bool editorOpened = false;
    bool endedInEditor = false;
    QTimer sampler;
    sampler.setInterval(5);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        auto* editor = window->findChild<TFTemplateBackup*>();
        if (!editor) {
            if (window->action("actionDetener")->isVisible() && !editorOpened) {
                editorOpened = true;
                // From a turn of its own: a timer does not fire again while its own handler waits.
                QTimer::singleShot(0, window.get(), [&] {
                    window->taskGrid()->selectRow(window->taskModel()->rowOf("2"));
                    window->action("actionModificar")->trigger();
                });
            }
            return;
        }
        if (TFBarraDeProgreso* progress = ui.progressWindow())
            progressInEditor << progress->partialBar()->value();
        if (!core.runActive()) {
            endedInEditor = true;
            editor->reject();
        }
    });
    sampler.start();
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    QTRY_VERIFY_WITH_TIMEOUT(window->findChild<TFTemplateBackup*>() == nullptr, 10000);
    sampler.stop();

    EXPECT_TRUE(endedInEditor) << "the run ended while the editor stayed open";
    ASSERT_FALSE(progressInEditor.isEmpty());
    EXPECT_GT(*std::max_element(progressInEditor.begin(), progressInEditor.end()), progressInEditor.first())
        << "the progress moved on behind the editor";
    EXPECT_EQ(historyRows(), 1) << core.runLog().join('\n').toStdString();
}

/// While a run is in progress, what would change or delete its task, its copies or the settings is
/// greyed out and refused; the run's own task cannot be edited, another one can.
TEST_F(MainWindowTest, CommandsThatWouldPullTheTaskFromUnderARunAreRefused)
{
    addLargeSource();
    addTask("1");
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_EQ(historyRows(), 1);

    const QStringList guarded = {"actionEliminar", "actionEliminarCopia", "actionConfiguracion",
                                 "actionReiniciarAplicacion"};
    QStringList enabledDuringRun;
    QStringList refusals;
    bool probed = false;
    duringRun([&] { window->action("actionIniciar")->trigger(); },
              [&] {
                  if (probed || !window->action("actionDetener")->isVisible())
                      return;
                  probed = true;
                  for (const QString& name : guarded)
                      if (window->action(name)->isEnabled())
                          enabledDuringRun << name;
                  boxes.shown.clear();
                  window->Eliminar1Click();
                  window->Modificar1Click();
                  window->ConfiguracionClick();
                  refusals = boxes.shown;
                  window->action("actionDetener")->trigger();
              });

    ASSERT_TRUE(probed);
    EXPECT_TRUE(enabledDuringRun.isEmpty()) << enabledDuringRun.join(", ").toStdString();
    EXPECT_EQ(refusals, QStringList({"information: Existe una Copia de Seguridad en Progreso.",
                                     "information: No se puede modificar la Tarea mientras se hace su "
                                     "Copia de Seguridad.",
                                     "information: Existe una Copia de Seguridad en Progreso."}));
    EXPECT_EQ(window->taskModel()->rowCount(), 1) << "the task is still there";
    EXPECT_TRUE(QDir(copyFolder("Contable", 1)).exists()) << "and so is its first copy";
    for (const QString& name : guarded)
        EXPECT_TRUE(window->action(name)->isEnabled()) << name.toStdString();
}

/// Cancel in the progress window reaches the run's thread at once: the run ends within a second, in
/// the middle of a large archive, and records nothing.
TEST_F(MainWindowTest, CancelInTheProgressWindowEndsTheRunAtOnce)
{
    addLargeSource();
    addTask("1");
    window->refreshTasks();
    QElapsedTimer sinceCancel;
    duringRun([&] { window->action("actionIniciar")->trigger(); },
              [&] {
                  TFBarraDeProgreso* progress = ui.progressWindow();
                  if (sinceCancel.isValid() || !progress || progress->partialBar()->value() == 0)
                      return;
                  sinceCancel.start();
                  progress->cancelButton()->click();
              });
    ASSERT_TRUE(sinceCancel.isValid()) << "the archive step showed its progress";
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    EXPECT_EQ(historyRows(), 0);
    EXPECT_EQ(taskValue("1", "Nro_backup").toString(), "1");
    EXPECT_FALSE(core.runState().CopiaEnProgreso);
}

TEST_F(MainWindowTest, TaskListShowsHowEachTasksLastRunEndedInEitherLanguage)
{
    const QString missing = path("no-existe");
    addTask("1", {{"Nombre", "Bien"}});
    addTask("2", {{"Nombre", "SinCorreo"}});
    addTask("3", {{"Nombre", "SinDestino"}, {"Ruta", missing}});
    addTask("4", {{"Nombre", "Detenida"}});
    window->refreshTasks();
    auto runRow = [&](int row) {
        window->taskGrid()->selectRow(row);
        window->action("actionIniciar")->trigger();
        core.waitForRun();
    };
    runRow(0);
    Configuracion& settings = core.configuracion();
    settings.SMTP_NotificarPorEmail = true;
    settings.SMTP_Servidor = "127.0.0.1";
    settings.SMTP_Puerto = FtpServer::closedPort();
    runRow(1);
    settings.SMTP_NotificarPorEmail = false;
    runRow(2);
    EXPECT_TRUE(
        window->statusPaneText(1).startsWith("No se pudo hacer el Backup: \"SinDestino\": Error[301]"))
        << window->statusPaneText(1).toStdString();
    bool stopped = false;
    // Long enough to be stopped in the middle.
    addLargeSource();
    duringRun([&] { runRow(3); },
              [&] {
                  if (!stopped && window->action("actionDetener")->isVisible()) {
                      stopped = true;
                      clickToolButton("actionDetener");
                  }
              });
    ASSERT_TRUE(stopped);
    // What the rebuild after the run writes comes after the cancel, not in its place.
    EXPECT_TRUE(window->statusPaneText(1).startsWith("Backup Cancelado - "))
        << window->statusPaneText(1).toStdString();

    const int column = TaskTableModel::Resultado;
    const QString failure =
        "Error[301] No se ha podido copiar el archivo copia.zip a la siguiente ruta " + missing;
    const QStringList icons = {"tick", "warning", "cross", "stopped"};
    const QStringList texts = {"OK", "Con advertencias", QStringLiteral("Falló: ") + failure, "Cancelada"};
    for (int row = 0; row < 4; ++row) {
        const QModelIndex cell = window->taskModel()->index(row, column);
        EXPECT_EQ(cell.data(IconNameRole).toString(), icons.at(row)) << row;
        EXPECT_FALSE(cell.data(Qt::DecorationRole).value<QIcon>().isNull()) << row;
        const QString shown = cell.data().toString();
        // "dd/MM/yyyy HH:mm:ss", two blanks, the result.
        EXPECT_EQ(shown.mid(21), texts.at(row)) << shown.toStdString();
        EXPECT_TRUE(QDateTime::fromString(shown.left(19), "dd/MM/yyyy HH:mm:ss").isValid())
            << shown.toStdString();
    }

    ASSERT_TRUE(
        Translations::install(QStringLiteral("en"), QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")));
    const auto restoreSpanish = qScopeGuard([] { Translations::install(QStringLiteral("es")); });
    window->refreshTasks();
    EXPECT_EQ(window->taskModel()->headerData(column, Qt::Horizontal).toString(), "Last Result");
    EXPECT_EQ(taskCell(0, column).mid(21), "OK");
    EXPECT_EQ(taskCell(1, column).mid(21), "With warnings");
    const QString english = taskCell(2, column).mid(21);
    EXPECT_TRUE(english.startsWith("Failed: Error[301] ")) << english.toStdString();
    EXPECT_FALSE(english.contains("No se ha podido")) << english.toStdString();
    EXPECT_TRUE(english.endsWith(missing)) << english.toStdString();
    EXPECT_EQ(taskCell(3, column).mid(21), "Cancelled");
}

TEST_F(MainWindowTest, DuplicateAndDeleteFromTheMenus)
{
    addTask("1");
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_EQ(historyRows(), 1);
    ASSERT_TRUE(QDir(copyFolder("Contable", 1)).exists());

    window->action("actionDuplicar")->trigger();
    ASSERT_EQ(window->taskModel()->rowCount(), 2);
    const QString copyId = window->selectedIdBackup();
    EXPECT_EQ(copyId.size(), 8);
    EXPECT_EQ(taskCell(1, 2), "Contable Copia");
    EXPECT_EQ(taskIcon(1), "");

    // The word is the interface's: an English duplicate is stored so named.
    ASSERT_TRUE(
        Translations::install(QStringLiteral("en"), QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")));
    window->taskGrid()->selectRow(0);
    window->action("actionDuplicar")->trigger();
    Translations::install(QStringLiteral("es"));
    ASSERT_EQ(window->taskModel()->rowCount(), 3);
    const QString englishCopyId = window->selectedIdBackup();
    EXPECT_NE(englishCopyId, copyId);
    EXPECT_EQ(taskValue(englishCopyId, "Nombre").toString(), "Contable Copy");
    EXPECT_EQ(taskValue(copyId, "Nombre").toString(), "Contable Copia");

    window->taskGrid()->selectRow(0);
    window->action("actionEliminar")->trigger();
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.first().startsWith("question: ")) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(window->taskModel()->rowCount(), 2);
    EXPECT_EQ(window->selectedIdBackup(), copyId);
    EXPECT_FALSE(QDir(copyFolder("Contable", 1)).exists()) << "the task's copies go with it";
    EXPECT_EQ(historyRows(), 0);
}

TEST_F(MainWindowTest, CommandLineGoesToTheClipboardAndLaterCommandsSaySo)
{
    addTask("12345678");
    window->refreshTasks();
    window->action("actionCopiarLinea")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "\"" + path("programa/Corvellan") + "\" 12345678");

    window->action("actionActualizarCorvellan")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1);
    for (const QString& shown : boxes.shown)
        EXPECT_TRUE(shown.startsWith("information: ") && shown.contains("no está disponible"))
            << shown.toStdString();

    CoreStateAccess::of(core).ApagandoOReiniciando = true;
    boxes.shown.clear();
    window->action("actionDuplicar")->trigger();
    EXPECT_EQ(boxes.shown,
              QStringList{"information: La aplicación se encuentra en proceso de Apagado o Reinicio."});
    EXPECT_EQ(window->taskModel()->rowCount(), 1);
}

/// A stand-in restore program in `folder` that writes down the argument it was given; gives the file it
/// writes. It writes beside that file and renames, so the file never appears half written.
QString installRestoreStandIn(const QString& folder)
{
    const QString restore = QDir(folder).filePath("CorvellanRestore");
    const QString received = QDir(folder).filePath("recibido.txt");
    EXPECT_TRUE(writeFile(restore, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + received + ".tmp' && mv '" +
                                    received + ".tmp' '" + received + "'\n")
                                       .toUtf8()));
    QFile::setPermissions(restore, QFile::permissions(restore) | QFileDevice::ExeOwner);
    return received;
}

/// The contents of a file another process is about to write, once it is there (up to ten seconds).
QByteArray waitForFile(const QString& path)
{
    for (int i = 0; i < 200 && !QFile::exists(path); ++i)
        QTest::qWait(50);
    return readFile(path);
}

TEST_F(MainWindowTest, RestoreStartsTheRestoreProgramWithTheCopysArchive)
{
    addTask("1");
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_EQ(historyRows(), 1);
    window->HistoricoClick();

    window->action("actionRestaurarCopia")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().startsWith("error: ") && boxes.shown.first().contains("CorvellanRestore"))
        << boxes.shown.first().toStdString();

    const QString received = installRestoreStandIn(work);
    window->action("actionRestaurarCopia")->trigger();
    EXPECT_EQ(waitForFile(received), QDir(copyFolder("Contable", 1)).filePath("copia.zip").toUtf8());

    // Installed, the restore program sits beside the main program, far from the working folder, and that
    // one is started before any stray copy left in the working folder.
    QFile::remove(received);
    QDir().mkpath(path("programa"));
    const QString receivedBesideProgram = installRestoreStandIn(path("programa"));
    window->action("actionRestaurarCopia")->trigger();
    EXPECT_EQ(waitForFile(receivedBesideProgram),
              QDir(copyFolder("Contable", 1)).filePath("copia.zip").toUtf8());
    EXPECT_FALSE(QFile::exists(received));
}

TEST_F(MainWindowTest, CloseBoxOnlyHidesAndSalirEnds)
{
    window->close();
    EXPECT_FALSE(core.runState().CerrarPrograma);
    EXPECT_FALSE(window->isVisible() && !window->isMinimized()) << "hidden or minimised, never closed";

    window->show();
    window->action("actionSalir")->trigger();
    EXPECT_TRUE(core.runState().CerrarPrograma);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

namespace {

TEST_F(MainWindowTest, RestoreOfACopyOnAnFtpSiteDownloadsItFirst)
{
    FtpServer site;
    ASSERT_TRUE(site.isRunning());
    addTask("1", {{"Destino", "2"},
                  {"ServidorFtp", site.serverText()},
                  {"Usuario", FtpServer::User},
                  {"Pass", scrambleCredential(FtpServer::Password, CredentialKey::Ftp,
                                              CredentialKeys(fake.hklm).text(CredentialKey::Ftp))},
                  {"Ruta", "/"}});
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_EQ(historyRows(), 1) << core.runLog().join('\n').toStdString();
    window->HistoricoClick();
    const QString received = installRestoreStandIn(work);
    const QString folder = path("bajado");
    QDir().mkpath(folder);
    window->chooseRestoreFolder = [&] { return folder; };

    boxes.answerYes = false;
    window->action("actionRestaurarCopia")->trigger();
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("copia.zip")));

    boxes.answerYes = true;
    boxes.shown.clear();
    window->action("actionRestaurarCopia")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(boxes.shown.first(),
              "question: La \"Copia de Seguridad\" que desea Restaurar, se encuentra en un "
              "servidor FTP.\n¿ Desea descargarlo ahora ?");
    EXPECT_EQ(waitForFile(received), QDir(folder).filePath("copia.zip").toUtf8());
    EXPECT_EQ(readFile(QDir(folder).filePath("copia.zip")),
              readFile(site.file("TESTHOST/Contable/1/copia.zip")));

    boxes.shown.clear();
    ASSERT_TRUE(core.catalogue().exec(
        "UPDATE backups SET ServidorFtp = ?",
        QVariantList{QString("127.0.0.1:" + QString::number(FtpServer::closedPort()))}));
    window->action("actionRestaurarCopia")->trigger();
    EXPECT_EQ(boxes.shown.last(), "error: No se pudo bajar el Archivo desde el servidor FTP");
}

} // namespace

namespace {

TEST_F(MainWindowTest, ShortcutsReachTheirCommands)
{
    addTask("1");
    window->refreshTasks();
    window->setHelpFolder(path("sin-ayuda"));
    // The guard answers the commands that would open a window, so none of them waits for a user.
    CoreStateAccess::of(core).ApagandoOReiniciando = true;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->taskGrid()->setFocus();

    const QString guard = "information: La aplicación se encuentra en proceso de Apagado o Reinicio.";
    struct Case
    {
        QKeySequence keys;
        const char* action;
        QString shown;
    };
    const QList<Case> cases = {
        {QKeySequence(Qt::Key_F1), "actionConsultaDeLaAyuda", "error: No se encuentra el archivo de ayuda"},
        {QKeySequence(Qt::Key_F5), "actionActualizar", ""},
        {QKeySequence(Qt::CTRL | Qt::Key_N), "actionNueva", guard},
        {QKeySequence(Qt::Key_Delete), "actionEliminar", guard},
        {QKeySequence(Qt::Key_Return), "actionModificar", guard},
        {QKeySequence(Qt::Key_Enter), "actionModificar", guard},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.keys.toString().toStdString());
        boxes.shown.clear();
        QSignalSpy triggered(window->action(test.action), &QAction::triggered);
        QTest::keySequence(window->taskGrid(), test.keys);
        EXPECT_EQ(triggered.count(), 1) << test.action;
        EXPECT_EQ(boxes.shown.value(0).left(test.shown.size()), test.shown);
    }
    EXPECT_EQ(window->taskModel()->rowCount(), 1);
}

TEST_F(MainWindowTest, DeleteConfirmationsDefaultToNo)
{
    addTask("1");
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
    core.waitForRun();
    ASSERT_EQ(historyRows(), 1);

    struct Case
    {
        const char* what;
        std::function<void()> ask;
        std::function<int()> remaining;
    };
    const QList<Case> cases = {
        {"task",
         [&] {
             window->taskGrid()->selectRow(0);
             window->action("actionEliminar")->trigger();
         },
         [&] { return window->taskModel()->rowCount(); }},
        {"copy",
         [&] {
             window->HistoricoClick();
             window->action("actionEliminarCopia")->trigger();
         },
         [&] { return historyRows(); }},
    };
    // The program's own boxes, as a user meets them.
    setMessageBoxes(nullptr);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        bool asked = false;
        bool defaultIsNo = false;
        // The deletion lets window messages run before it asks, so the box is looked for until it is up.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            asked = true;
            defaultIsNo = box->defaultButton() == box->button(QMessageBox::No);
            QTest::keyClick(box, Qt::Key_Return);
        });
        answer.start();
        test.ask();
        answer.stop();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(defaultIsNo);
        EXPECT_EQ(test.remaining(), 1) << "Enter answered No";
    }
    setMessageBoxes(&boxes);
    EXPECT_TRUE(QDir(copyFolder("Contable", 1)).exists());
}

TEST_F(MainWindowTest, TypeChooserOpensOverTheMainWindow)
{
    window->showNormal();
    window->resize(500, 350);
    window->move(250, 200);
    QCoreApplication::processEvents();
    QPoint chooserCentre;
    int chooserWidth = 0;
    int titleWidth = 0;
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<TFSeleccionTipoBackup*>(QApplication::activeModalWidget());
        if (!chooser)
            return;
        chooserCentre = chooser->geometry().center();
        chooserWidth = chooser->width();
        titleWidth = chooser->fontMetrics().horizontalAdvance(chooser->windowTitle());
        chooser->reject();
    });
    window->action("actionNueva")->trigger();

    const QPoint windowCentre = window->geometry().center();
    EXPECT_LE((chooserCentre - windowCentre).manhattanLength(), 20)
        << chooserCentre.x() << "," << chooserCentre.y() << " against " << windowCentre.x() << ","
        << windowCentre.y();
    // Room for the title beside a title bar's icon and three buttons.
    EXPECT_GE(chooserWidth, titleWidth + 120);
    EXPECT_EQ(window->taskModel()->rowCount(), 0);
}

TEST_F(MainWindowTest, OpensShowingEveryHistoryColumnAndKeepsTheUsersSize)
{
    EXPECT_LT(window->minimumWidth(), window->maximumWidth()) << "the border is not fixed";
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const QSize available = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_EQ(TFPrincipal(core).size(), window->sizeHint().boundedTo(available));

    for (int id = 1; id <= 40; ++id)
        ASSERT_TRUE(core.catalogue().exec(
            "INSERT INTO historial (Id_historial, Id_backup, Nombre, Filename) VALUES (?, 1, 'Contable', "
            "'copia.zip')",
            {id}));
    window->resize(window->sizeHint());
    window->HistoricoClick();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->historyGrid()->verticalScrollBar()->isVisible());
    EXPECT_EQ(window->historyGrid()->horizontalScrollBar()->maximum(), 0) << "a column is cut";

    window->resize(700, 450);
    window->action("actionSalir")->trigger();
    TFPrincipal reopened(core);
    EXPECT_EQ(reopened.size(), QSize(700, 450));
    reopened.showMaximized();
    reopened.close();
    EXPECT_TRUE(TFPrincipal(core).windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(MainWindowTest, MenusHaveMnemonicsInEveryLanguage)
{
    QStringList titles;
    for (const QString language : {"es", "en"}) {
        SCOPED_TRACE(language.toStdString());
        ASSERT_TRUE(Translations::install(language, QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations")) ||
                    language == "es");
        TFPrincipal translated(core);
        for (QAction* menu : translated.menuBar()->actions())
            titles << language + ":" + menu->text();
        for (const QMenu* menu : translated.findChildren<QMenu*>()) {
            QSet<QChar> letters;
            for (const QAction* entry : menu->actions()) {
                if (entry->isSeparator())
                    continue;
                const QString text = entry->text();
                const qsizetype mark = text.indexOf('&');
                ASSERT_TRUE(mark >= 0 && mark + 1 < text.size()) << text.toStdString();
                const QChar letter = text.at(mark + 1).toLower();
                EXPECT_FALSE(letters.contains(letter)) << "twice in one menu: " << text.toStdString();
                letters.insert(letter);
            }
        }
    }
    Translations::install("es");
    EXPECT_EQ(titles,
              (QStringList{"es:&Archivo", "es:&Tareas", "es:A&yuda", "en:&File", "en:&Tasks", "en:&Help"}));
}

} // namespace
