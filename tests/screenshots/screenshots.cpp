// Renders the desktop program's main windows with sample tasks into PNG files for review:
//   CORVELLAN_SCREENSHOTS_DIR=<folder> CORVELLAN_LANGUAGE=es|en corvellan_screenshots
// scripts/screenshots.sh runs it under Xvfb for both languages.
#include "catalogue/CredentialScrambler.h"
#include "engine/ScheduledRuns.h"
#include "restore/RestoreCatalogue.h"
#include "support/CoreFixture.h"
#include "support/RecordingMessageBoxes.h"
#include "support/ZipReaders.h"
#include "ui/DesktopUi.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/RestoreEntryModel.h"
#include "ui/TFConfiguracion.h"
#include "ui/TFElegirCopia.h"
#include "ui/TFRestaurarCopia.h"
#include "ui/TFPrincipal.h"
#include "ui/TFTemplateArchivosYCarpetas.h"
#include "ui/TFTemplateBackup.h"
#include "ui/TFVerLog.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QTabWidget>
#include <QTableView>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

// Builds a catalogue of sample tasks, drives the real windows through runs, edits and a restore,
// and saves each state as an image. Every test starts from the same fixture: SetUp installs the
// language, creates sources and three tasks and shows the main window, and the tests then change
// the catalogue or settings before opening the window that displays them. A fake clock is moved by
// hand, so that speeds, times left and the dates of copies look real without waiting. All images
// go through save, which takes folder and language from the environment.
QString outputFolder()
{
    return qEnvironmentVariable("CORVELLAN_SCREENSHOTS_DIR");
}

// Falls back to Spanish when the variable is missing or empty. The same value picks the
// translation and ends each file name, so the images of two languages can share a folder.
QString language()
{
    const QString chosen = qEnvironmentVariable("CORVELLAN_LANGUAGE");
    return chosen.isEmpty() ? QStringLiteral("es") : chosen;
}

// With es, the name progress becomes progress_es.png. The assertion leaves only this function: a
// failed save marks the test as failed, but the remaining images are still taken.
void save(QWidget& widget, const QString& name)
{
    // Lets pending layout and paint events run first; a window just shown or changed could
    // otherwise be grabbed half laid out.
    QCoreApplication::processEvents();
    const QString path =
        QDir(outputFolder()).filePath(name + QLatin1Char('_') + language() + QStringLiteral(".png"));
    ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}

class Screenshots : public CoreFixtureWith<DesktopUi>
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing runs without a
        // folder to write to. TearDown still runs and copes with a window that was not created.
        ASSERT_FALSE(outputFolder().isEmpty()) << "CORVELLAN_SCREENSHOTS_DIR names the folder for the images";
        QDir().mkpath(outputFolder());
        // Comes before any window is built, so that their texts are looked up in the chosen
        // language from the start.
        Translations::install(language(), QStringLiteral(CORVELLAN_TEST_BIN_DIR "/translations"));
        ui.setCore(&core);
        CoreFixtureWith<DesktopUi>::SetUp();
        // Starts the fake clock at the real time, so the dates in the images are current and agree
        // with those of the files just created.
        fake.clock.setNow(QDateTime::currentDateTime());
        window = std::make_unique<TFPrincipal>(core);
        ui.setMainWindow(window.get());
        source("Contabilidad/balance 2026.xlsx", QByteArray(250000, 'b'));
        source("Contabilidad/facturas.csv", QByteArray("fecha;importe\n").repeated(9000));
        source("Proyectos/plano.dwg", QByteArray(400000, 'p'));
        addTask("48213377", {{"Nombre", "Documentos de la oficina"},
                             {"Activado", "1"},
                             {"Programacion", "Diaria"},
                             {"Cada_dia", "Solo días de semana"},
                             {"ALasHora", "08"},
                             {"ALasMin", "30"},
                             {"ALasAMPM", "p.m."},
                             {"Programacion_detalle", "Los días habiles a las 08:30 p.m."}});
        addTask("77120458", {{"Nombre", "Proyectos"},
                             {"Activado", "1"},
                             {"Programacion", "Semanal"},
                             {"Cada_dia", "Viernes"},
                             {"ALasHora", "11"},
                             {"ALasMin", "00"},
                             {"ALasAMPM", "p.m."},
                             {"Programacion_detalle", "Los días Viernes a las 11:00 p.m."}});
        addTask("90311562", {{"Nombre", "Copia manual"}});
        // The tasks were added directly to the catalogue, so the schedule is computed again before
        // the window shows it.
        core.scheduledRuns().rebuild(true);
        window->startUpDone();
        window->show();
    }

    // Destroys the window while the core it refers to still exists.
    void TearDown() override { window.reset(); }

    RecordingMessageBoxes boxes;
    std::unique_ptr<TFPrincipal> window;
};

TEST_F(Screenshots, MainWindowProgressPickerAndLog)
{
    // The progress window in the middle of a run, which works beside the event loop: a large file
    // keeps it going long enough to be seen.
    QByteArray model(64 * 1024 * 1024, Qt::Uninitialized);
    // Random data hardly compresses, so the run has to process nearly all of the 64 MiB. The fixed
    // seed gives the same file each time; the size is divided by 4 because the range is filled in
    // 32-bit numbers.
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32*>(model.data()), model.size() / 4);
    source("Proyectos/maqueta.bin", model);
    window->taskGrid()->selectRow(1);
    bool taken = false;
    QTimer sampler;
    // An interval of 0 fires on each turn of the event loop, which gives the best chance of
    // catching the short moment wanted.
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        // Time goes on between two turns of the event loop, so the window has a speed and a time left.
        fake.clock.advance(std::chrono::milliseconds(150));
        TFBarraDeProgreso* progress = ui.progressWindow();
        // Waits for a moment when the run is active, the window is visible and both message lines
        // are filled in. Earlier the image would show a window with blanks.
        if (!taken && core.runState().CopiaEnProgreso && progress && progress->isVisible() &&
            progress->message(1).contains(QStringLiteral("...")) && !progress->message(4).isEmpty()) {
            // Set before saving, because save processes events and the timer can fire again inside
            // it; the image would otherwise be taken over and over.
            taken = true;
            save(*progress, QStringLiteral("progress"));
            save(*window, QStringLiteral("main_running"));
        }
    });
    core.setMostrarProgreso(true);
    sampler.start();
    window->IniciarClick();
    core.waitForRun();
    ASSERT_NE(ui.finishedWindow(), nullptr);
    save(*ui.finishedWindow(), QStringLiteral("progress_done"));
    window->taskGrid()->selectRow(0);
    // The sampler still runs and moves the clock during this second run, but taken keeps it from
    // saving again.
    window->IniciarClick();
    core.waitForRun();
    sampler.stop();
    // Fails the test if the run ended before the sampler found its moment, instead of silently
    // leaving two images out.
    EXPECT_TRUE(taken);

    // A run whose destination cannot take the copy: a file stands where its folder should go.
    const QString blocked = QDir(root.path()).filePath(QStringLiteral("unidad-llena"));
    ASSERT_TRUE(writeFile(blocked, QByteArray("x")));
    ASSERT_TRUE(core.catalogue().exec(QStringLiteral("UPDATE backups SET Ruta = ? WHERE Id_backup = ?"),
                                      {blocked, QStringLiteral("90311562")}));
    // The destination was changed in the catalogue behind the window's back, so the list is loaded
    // again before the run starts.
    window->refreshTasks(QStringLiteral("90311562"));
    window->IniciarClick();
    core.waitForRun();
    ASSERT_NE(ui.finishedWindow(), nullptr);
    save(*ui.finishedWindow(), QStringLiteral("progress_failed"));

    window->refreshTasks("48213377");
    save(*window, QStringLiteral("main_tasks"));
    window->HistoricoClick();
    save(*window, QStringLiteral("main_history"));
    window->TareasClick();

    // Has the main window as parent but lives on the stack: it is destroyed at the end of the
    // test, before TearDown deletes the parent.
    TFVerLog viewer(window.get());
    viewer.setText(readFile(QDir(work).filePath("Log/48213377.log")));
    viewer.resize(760, 480);
    viewer.show();
    save(viewer, QStringLiteral("log_viewer"));

    TFTemplateArchivosYCarpetas picker(window.get());
    picker.setStartFolder(sources + QStringLiteral("/Contabilidad"));
    picker.resize(820, 560);
    picker.show();
    // The list fills while the event loop runs, so this waits for the two files of Contabilidad,
    // for 5 seconds at most, and then goes on with whatever is there.
    for (int i = 0; i < 50 && picker.itemList()->model()->rowCount(picker.itemList()->rootIndex()) < 2; ++i)
        QTest::qWait(100);
    QTreeView* list = picker.itemList();
    // The key press below acts on the current row, so one has to be chosen first.
    list->setCurrentIndex(list->model()->index(0, 0, list->rootIndex()));
    QTest::keyClick(list, Qt::Key_Space);
    save(picker, QStringLiteral("picker"));
}

TEST_F(Screenshots, TaskEditorPages)
{
    // A task with a folder and a file, scheduled weekly, split and encrypted, as the editor opens it.
    ASSERT_TRUE(core.catalogue().exec(
        "UPDATE backups SET Split = '1', Split_tamano = '730000000', Encriptar = '0', Incremental = '1', "
        "Ciclo_full = '6', Nro_full = '3' WHERE Id_backup = '77120458'"));
    ASSERT_TRUE(core.catalogue().exec(
        "INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, OpcionesDeCarpeta, "
        "FiltroDeCarpeta, IncluirSubcarpetas, Info) VALUES (90, '77120458', 'Archivo', ?, '', '', '0', '')",
        {QVariant(sources + QStringLiteral("/Contabilidad/facturas.csv"))}));
    TFTemplateBackup editor(core, window.get());
    ASSERT_TRUE(editor.cargarTarea(QStringLiteral("77120458")));
    editor.show();
    // Pages are numbered by their tab index, hidden ones included, so a page keeps its number
    // whatever the task shows: index 0 always gives editor_page1.
    for (int page = 0; page < editor.pages()->count(); ++page) {
        if (!editor.pages()->isTabVisible(page))
            continue;
        editor.pages()->setCurrentIndex(page);
        save(editor, QStringLiteral("editor_page%1").arg(page + 1));
    }

    // A database task shows its own page in place of the files.
    addTask("55501234", {{"Nombre", "Ventas"}, {"Tipo_backup", "DB"}});
    ASSERT_TRUE(core.catalogue().exec(
        "INSERT INTO motordb (Id_motordb, Id_backup, MotorDB, ServidorDB, PuertoDB, NombreDB, UserDB, "
        "PassDB) "
        "VALUES (1, '55501234', 'PostgreSQL', '127.0.0.1', '5432', 'ventas', 'copias', '')"));
    TFTemplateBackup databases(core, window.get());
    ASSERT_TRUE(databases.cargarTarea(QStringLiteral("55501234")));
    databases.show();
    // The third page, in place of the files page.
    const int databasePage = 2;
    // Selecting a hidden tab would produce an image of the wrong page, so the test stops here if
    // the task did not bring its page up.
    ASSERT_TRUE(databases.pages()->isTabVisible(databasePage));
    databases.pages()->setCurrentIndex(databasePage);
    save(databases, QStringLiteral("editor_page%1").arg(databasePage + 1));
}

TEST_F(Screenshots, SettingsDialogPages)
{
    // A reference to the live settings: the values are in place before the dialog is built and
    // reads them.
    Configuracion& settings = core.configuracion();
    settings.SMTP_NotificarPorEmail = true;
    settings.SMTP_EmailsDeNotificaciones = QStringLiteral("sistemas@example.com;gerencia@example.com");
    settings.SMTP_Servidor = QStringLiteral("smtp.example.com");
    settings.SMTP_Puerto = 587;
    settings.SMTP_RequiereSSL = true;
    settings.SMTP_Autenticacion = true;
    settings.SMTP_Usuario = QStringLiteral("copias@example.com");
    settings.SMTP_Pass = QStringLiteral("secreto");
    TFConfiguracion dialog(core, window.get());
    dialog.show();
    for (int page = 0; page < dialog.pages()->count(); ++page) {
        dialog.pages()->setCurrentIndex(page);
        save(dialog, QStringLiteral("settings_page%1").arg(page + 1));
    }
}

TEST_F(Screenshots, RestoreWindowAndCopyChooser)
{
    // The password is scrambled with the key kept in the fake registry, the same one the restore
    // window is given further down, so that it can be turned back into the text.
    const QString scramblingKey = CredentialKeys(fake.hklm).text(CredentialKey::Archivo);
    ASSERT_TRUE(core.catalogue().exec(
        QStringLiteral("UPDATE backups SET Encriptar = '1', Llave = ?, Split = '1', Split_tamano = '200000', "
                       "Incremental = '1' WHERE Id_backup = '48213377'"),
        {scrambleCredential(QStringLiteral("llave de la oficina"), CredentialKey::Archivo, scramblingKey)}));
    // Data that does not compress, so that the copy takes several volumes.
    source(QStringLiteral("Contabilidad/escaneos/recibo.pdf"),
           QByteArray::fromStdString(pseudoRandom(500000, 5)));
    // One copy of the first task and two of the second, whose first run is the full copy and
    // second the incremental one.
    for (const QString id : {"77120458", "48213377", "48213377"}) {
        // The incremental copy takes what changed since the full one.
        QFile changed(source(QStringLiteral("Contabilidad/facturas.csv"),
                             QByteArray("fecha;importe\n").repeated(9100)));
        ASSERT_TRUE(changed.open(QIODevice::ReadWrite));
        // The disk stamps the file with the real time, which falls a day further behind the fake
        // clock on each pass. Setting the time from the fake clock makes the file newer than the
        // previous copy. The file has to be open for this.
        ASSERT_TRUE(changed.setFileTime(fake.clock.now(), QFileDevice::FileModificationTime));
        changed.close();
        window->refreshTasks(id);
        window->IniciarClick();
        core.waitForRun();
        // Puts the copies a day apart, so that they carry different dates in the chooser.
        fake.clock.advance(std::chrono::hours(24));
    }
    const RestoreCatalogue catalogue(core.catalogue());
    const QList<HistoryCopy> copies = catalogue.copies();
    ASSERT_EQ(copies.size(), 3);

    TFElegirCopia chooser(copies, window.get());
    chooser.show();
    chooser.copyTree()->expandAll();
    // The top level only groups the copies; the first child is a copy that can be chosen.
    chooser.copyTree()->setCurrentItem(chooser.copyTree()->topLevelItem(0)->child(0));
    save(chooser, QStringLiteral("restore_chooser"));
    chooser.close();

    // The window receives pointers to the keys and the catalogue, so both are declared before it
    // and outlive it.
    const CredentialKeys keys(fake.hklm);
    TFRestaurarCopia restore(&catalogue, &keys);
    ASSERT_TRUE(restore.openCopy(copies.first()));
    restore.show();
    restore.findChild<QCheckBox*>(QStringLiteral("CheckPuntoEnElTiempo"))->click();
    // The model is asked for paths without the leading slash, which mid(1) removes:
    // /tmp/x/Contabilidad becomes tmp/x/Contabilidad.
    const QString contabilidad = QDir(sources).filePath(QStringLiteral("Contabilidad")).mid(1);
    restore.entryModel()->setData(restore.entryModel()->indexOfPath(contabilidad), Qt::Checked,
                                  Qt::CheckStateRole);
    restore.entryTree()->expandAll();
    restore.findChild<QLineEdit*>(QStringLiteral("EditCarpeta"))
        ->setText(QStringLiteral("/home/ana/restaurado"));
    restore.findChild<QPushButton*>(QStringLiteral("BtnProbar"))->click();
    save(restore, QStringLiteral("restore_window"));
}

} // namespace

int main(int argc, char** argv)
{
    // Widgets cannot exist without the application object, so it comes before the tests. It also
    // takes Qt's own options out of argv before GoogleTest reads the rest.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
