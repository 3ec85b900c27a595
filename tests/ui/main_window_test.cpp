#include "catalogue/CredentialScrambler.h"
#include "engine/ScheduledRuns.h"
#include "support/CoreStateAccess.h"
#include "support/CoreFixture.h"
#include "support/FtpServer.h"
#include "support/QtPrinters.h"
#include "support/RecordingMessageBoxes.h"
#include "ui/DesktopUi.h"
#include "ui/HistoryTableModel.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFPrincipal.h"
#include "ui/TaskTableModel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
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
    /// turns inside the run.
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
        sampler.stop();
    }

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
                  iconDuringRun = taskIcon(0);
                  stopShown = window->action("actionDetener")->isVisible() &&
                              !window->action("actionIniciar")->isVisible();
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
    addTask("1");
    window->refreshTasks();

    bool shown = false;
    QList<int> overall;
    QList<int> whileArchiving;
    QStringList files;
    QStringList counts;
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
    EXPECT_TRUE(std::any_of(files.begin(), files.end(), [](const QString& file) {
        return file.contains(QRegularExpression("datos/parte[0-3]\\.bin$"));
    })) << files.join('\n').toStdString();
    EXPECT_TRUE(files.contains(QDir(copyFolder("Contable", 1)).filePath("copia.zip")));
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
    EXPECT_TRUE(failed.isNull()) << "the next run takes the old window's place";
    ASSERT_NE(ui.finishedWindow(), nullptr);
    EXPECT_EQ(ui.finishedWindow()->message(1), "Copia terminada");
}

TEST_F(MainWindowTest, StopDuringARunCancelsItAndHistoryWaits)
{
    addTask("1");
    window->refreshTasks();
    bool stopped = false;
    bool historyDuringRun = false;
    duringRun([&] { window->action("actionIniciar")->trigger(); },
              [&] {
                  window->HistoricoClick();
                  historyDuringRun = historyDuringRun || window->historyShown();
                  if (!stopped) {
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

TEST_F(MainWindowTest, DuplicateAndDeleteFromTheMenus)
{
    addTask("1");
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
    ASSERT_EQ(historyRows(), 1);
    ASSERT_TRUE(QDir(copyFolder("Contable", 1)).exists());

    window->action("actionDuplicar")->trigger();
    ASSERT_EQ(window->taskModel()->rowCount(), 2);
    const QString copyId = window->selectedIdBackup();
    EXPECT_EQ(copyId.size(), 8);
    EXPECT_EQ(taskCell(1, 2), "Contable Copia");
    EXPECT_EQ(taskIcon(1), "");

    window->taskGrid()->selectRow(0);
    window->action("actionEliminar")->trigger();
    ASSERT_FALSE(boxes.shown.isEmpty());
    EXPECT_TRUE(boxes.shown.first().startsWith("question: ")) << boxes.shown.join('\n').toStdString();
    EXPECT_EQ(window->taskModel()->rowCount(), 1);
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
    ASSERT_EQ(historyRows(), 1);
    window->HistoricoClick();

    window->action("actionRestaurarCopia")->trigger();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().startsWith("error: ") && boxes.shown.first().contains("CorvellanRestore"))
        << boxes.shown.first().toStdString();

    const QString received = installRestoreStandIn(work);
    window->action("actionRestaurarCopia")->trigger();
    EXPECT_EQ(waitForFile(received), QDir(copyFolder("Contable", 1)).filePath("copia.zip").toUtf8());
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
    addTask("1",
            {{"Destino", "2"},
             {"ServidorFtp", site.serverText()},
             {"Usuario", FtpServer::User},
             {"Pass", Encriptar(FtpServer::Password, CredentialKeys(fake.hklm).text(CredentialKey::Ftp))},
             {"Ruta", "/"}});
    window->refreshTasks();
    window->action("actionIniciar")->trigger();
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
