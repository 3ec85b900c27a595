#include "support/QtPrinters.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestFiles.h"
#include "ui/Icons.h"
#include "ui/TFAcercaDe.h"
#include "ui/TFBarraDeProgreso.h"
#include "ui/TFSeleccionTipoBackup.h"
#include "ui/TFVerLog.h"
#include "ui/TFrmGM_Error.h"
#include "ui/WorkProgressText.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace corvellan;
using namespace corvellan::test;

namespace {

template <typename T> T* child(const QWidget& parent, const char* name)
{
    T* found = parent.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name)
    {
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

// --- progress window ---------------------------------------------------------------------------

TEST(SmallWindowsProgress, CancelDisablesHidesMarksAndSignalsOnce)
{
    TFBarraDeProgreso window;
    window.setMessage(1, QStringLiteral("Comprimiendo archivos"));
    window.show();

    // What the engine's handler will find when the signal reaches it.
    int signals = 0;
    QString fieldSeen;
    bool enabledSeen = true;
    bool visibleSeen = true;
    QObject::connect(&window, &TFBarraDeProgreso::cancelPressed, [&] {
        ++signals;
        fieldSeen = window.cancelarProceso();
        enabledSeen = window.cancelButton()->isEnabled();
        visibleSeen = window.isVisible();
    });

    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(fieldSeen, QStringLiteral("1"));
    EXPECT_FALSE(enabledSeen);
    EXPECT_FALSE(visibleSeen);

    // Shown again from the main window's progress pane: the button stays dead.
    window.show();
    QTest::mouseClick(window.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(signals, 1);
    EXPECT_EQ(window.cancelarProceso(), QStringLiteral("1"));
    EXPECT_EQ(window.message(1), QStringLiteral("Comprimiendo archivos"));
}

TEST(SmallWindowsProgress, NewWindowStartsEmptyAndUncancelled)
{
    {
        TFBarraDeProgreso cancelled;
        for (int line = 1; line <= 4; ++line)
            cancelled.setMessage(line, QStringLiteral("línea %1").arg(line));
        cancelled.show();
        QTest::mouseClick(cancelled.cancelButton(), Qt::LeftButton);
        ASSERT_EQ(cancelled.cancelarProceso(), QStringLiteral("1"));
    }

    TFBarraDeProgreso window;
    for (int line = 1; line <= 4; ++line)
        EXPECT_EQ(window.message(line), QString()) << line;
    EXPECT_EQ(window.cancelarProceso(), QStringLiteral("0"));
    EXPECT_TRUE(window.cancelButton()->isEnabled());
    EXPECT_EQ(window.cancelButton()->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(window.groupBox()->title(), QStringLiteral(" Parcial "));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Estado de la \"Copia de Seguridad\""));
    for (QProgressBar* bar : {window.partialBar(), window.overallBar()}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
    }
    EXPECT_FALSE(window.isModal());

    // Messages outside 1..4 go nowhere rather than into another line.
    window.setMessage(5, QStringLiteral("fuera"));
    window.setMessage(0, QStringLiteral("fuera"));
    for (int line = 1; line <= 4; ++line)
        EXPECT_EQ(window.message(line), QString()) << line;
}

TEST(SmallWindowsProgress, ByteCountsShowWholeNumbersInAUnitThatKeepsTwoDigits)
{
    const QList<QPair<qint64, QString>> sizes = {
        {0, "0 B"},
        {10239, "10239 B"},
        {10240, "10 KB"},
        {10752, "10 KB"},
        {11776, "12 KB"},
        {3 << 20, "3072 KB"},
        {12 << 20, "12 MB"},
        {qint64(5) << 40, "5120 GB"},
        {qint64(20000) << 40, "20000 TB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(WorkProgressText::size(bytes), text) << bytes;

    WorkProgress progress;
    progress.phaseDone = 12 << 20;
    progress.phaseTotal = 40 << 20;
    EXPECT_EQ(WorkProgressText::phaseLine(progress), "12 MB de 40 MB") << "no speed before it is known";
    EXPECT_EQ(WorkProgressText::overallFormat(progress), "%p%");
    progress.bytesPerSecond = 5 << 20;
    progress.secondsLeft = 3665;
    EXPECT_EQ(WorkProgressText::phaseLine(progress), "12 MB de 40 MB - 5120 KB/s");
    EXPECT_EQ(WorkProgressText::overallFormat(progress), "%p% - quedan 01:01:05");
}

TEST(SmallWindowsProgress, FtpShapeKeepsEverythingVisibleInsideTheShorterWindow)
{
    for (const bool connectionTest : {true, false}) {
        TFBarraDeProgreso window;
        window.reshapeForFtp(connectionTest);
        window.show();

        QPushButton* button = window.cancelButton();
        EXPECT_EQ(button->text(), connectionTest ? QStringLiteral("Cerrar") : QStringLiteral("Cancelar"));
        EXPECT_EQ(button->y(), 100);
        EXPECT_EQ(child<QWidget>(window, "CancelarProceso")->y(), 100);
        EXPECT_EQ(window.groupBox()->height(), 81);
        EXPECT_FALSE(window.overallBar()->isVisible());
        EXPECT_TRUE(window.partialBar()->isVisible());

        // What stays must still be seen: the first bar inside the frame, the button below the
        // frame and inside the window.
        const QRect group = window.groupBox()->geometry();
        EXPECT_LE(window.partialBar()->geometry().bottom(), group.height());
        EXPECT_GT(button->y(), group.bottom());
        EXPECT_LE(button->geometry().bottom(), window.height());
        EXPECT_LT(window.height(), 164);

        // The reshaped button still cancels.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(window.cancelarProceso(), QStringLiteral("1"));
    }
}

// --- log viewer --------------------------------------------------------------------------------

class SmallWindowsLogViewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        viewer.setFileNameChooser([this](QWidget*) {
            ++chooserCalls;
            return nextFileName;
        });
    }

    QTemporaryDir dir;
    TFVerLog viewer;
    QString nextFileName;
    int chooserCalls = 0;
    RecordingMessageBoxes boxes;
};

TEST_F(SmallWindowsLogViewer, SavesTheTextExactlyFromButtonAndMenu)
{
    // Line ends, a no-break space and accents are what a text widget likes to rewrite.
    const QString log =
        QStringLiteral("[01/02/2024 10:00:00]: Inicio\r\n[01/02/2024 10:00:05]: Año\u00a0señal ü\n"
                       "\tsin fin de línea");
    viewer.setText(log);
    viewer.show();
    EXPECT_EQ(viewer.text(), log);
    EXPECT_TRUE(child<QPlainTextEdit>(viewer, "Memo")->isReadOnly());

    nextFileName = dir.filePath(QStringLiteral("boton.txt"));
    QTest::mouseClick(child<QPushButton>(viewer, "BtnGuardar"), Qt::LeftButton);
    EXPECT_EQ(readFile(nextFileName), log.toUtf8());

    nextFileName = dir.filePath(QStringLiteral("menu.log"));
    child<QAction>(viewer, "GuardarComo")->trigger();
    EXPECT_EQ(readFile(nextFileName), log.toUtf8());

    EXPECT_EQ(chooserCalls, 2);
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(SmallWindowsLogViewer, EmptyViewerSavesAnEmptyFileAndCancelWritesNothing)
{
    viewer.show();
    EXPECT_EQ(viewer.text(), QString());

    nextFileName = dir.filePath(QStringLiteral("vacio.txt"));
    QTest::mouseClick(child<QPushButton>(viewer, "BtnGuardar"), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(nextFileName));
    EXPECT_EQ(readFile(nextFileName), QByteArray());

    nextFileName.clear();
    QTest::mouseClick(child<QPushButton>(viewer, "BtnGuardar"), Qt::LeftButton);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("vacio.txt")});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(SmallWindowsLogViewer, WriteFailureIsReportedAndTheViewerStays)
{
    // A path below a file fails for every user, root included.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("archivo")), "x"));
    nextFileName = dir.filePath(QStringLiteral("archivo/log.txt"));
    viewer.setText(QStringLiteral("algo"));
    viewer.show();

    QTest::mouseClick(child<QPushButton>(viewer, "BtnGuardar"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.constFirst().startsWith(QStringLiteral("error: ")));
    EXPECT_TRUE(boxes.shown.constFirst().contains(QDir::toNativeSeparators(nextFileName)));
    EXPECT_TRUE(viewer.isVisible());
}

TEST_F(SmallWindowsLogViewer, ResizingKeepsTheTextAreaFilledAndTheButtonsBottomRight)
{
    viewer.show();
    auto* memo = child<QPlainTextEdit>(viewer, "Memo");
    auto* guardar = child<QPushButton>(viewer, "BtnGuardar");
    auto* cerrar = child<QPushButton>(viewer, "BtnCerrar");

    viewer.resize(600, 400);
    const QRect memoBefore = memo->geometry();
    const QPoint guardarBefore = guardar->pos();
    const QPoint cerrarBefore = cerrar->pos();
    for (const QSize size : {QSize(600, 400), QSize(900, 700)}) {
        viewer.resize(size);
        const QRect inside = viewer.rect();
        EXPECT_TRUE(inside.contains(memo->geometry())) << size.width();
        EXPECT_TRUE(inside.contains(guardar->geometry()));
        EXPECT_TRUE(inside.contains(cerrar->geometry()));
        EXPECT_LT(memo->geometry().bottom(), guardar->y());
        EXPECT_LT(guardar->geometry().right(), cerrar->x());
        EXPECT_EQ(guardar->y(), cerrar->y());
        // Even margins, and the buttons end under the text area's right edge.
        EXPECT_EQ(memo->x(), inside.right() - memo->geometry().right());
        EXPECT_EQ(cerrar->geometry().right(), memo->geometry().right());
    }
    // The text area takes all of the growth; the buttons move by it.
    EXPECT_EQ(memo->size() - memoBefore.size(), QSize(300, 300));
    EXPECT_EQ(memo->pos(), memoBefore.topLeft());
    EXPECT_EQ(guardar->pos() - guardarBefore, QPoint(300, 300));
    EXPECT_EQ(cerrar->pos() - cerrarBefore, QPoint(300, 300));

    QTest::mouseClick(cerrar, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
}

// --- task-type chooser and About box -----------------------------------------------------------

TEST(SmallWindowsChooser, FilesByDefaultDatabasesWhenPicked)
{
    TFSeleccionTipoBackup chooser;
    chooser.show();
    EXPECT_EQ(chooser.windowTitle(), QStringLiteral("Tipo de Backup"));
    EXPECT_EQ(chooser.selectedIndex(), 0);

    // A radio button answers on its indicator and text, not across the whole row it is laid out in.
    auto* baseDeDatos = child<QRadioButton>(chooser, "BaseDeDatos");
    QTest::mouseClick(baseDeDatos, Qt::LeftButton, {}, QPoint(8, baseDeDatos->height() / 2));
    QTest::mouseClick(child<QPushButton>(chooser, "BtnAceptar"), Qt::LeftButton);
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.selectedIndex(), 1);

    TFSeleccionTipoBackup cancelled;
    cancelled.show();
    QTest::mouseClick(child<QPushButton>(cancelled, "BtnCancelar"), Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.isVisible());
}

TEST(SmallWindowsAbout, ShowsVersionAddressesAndClosesOnAceptar)
{
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7.6"));
    {
        TFAcercaDe about(QStringLiteral("soporte@example.org"), QStringLiteral("www.example.org"));
        about.show();
        EXPECT_EQ(about.windowTitle(), QStringLiteral("Acerca de..."));
        EXPECT_EQ(about.versionText(), QStringLiteral("Versión: 9.8.7.6"));
        EXPECT_EQ(child<QLabel>(about, "LblEmail")->text(), QStringLiteral("soporte@example.org"));
        auto* web = child<QLabel>(about, "LblWeb");
        EXPECT_TRUE(web->openExternalLinks());
        EXPECT_TRUE(web->text().contains(QStringLiteral("href=\"http://www.example.org\"")))
            << web->text().toStdString();
        QTest::mouseClick(child<QPushButton>(about, "BtnAceptar"), Qt::LeftButton);
        EXPECT_EQ(about.result(), QDialog::Accepted);
    }
    QCoreApplication::setApplicationVersion(QString());
    {
        TFAcercaDe about{QString(), QString()};
        EXPECT_EQ(about.versionText(), QStringLiteral("Versión: " CORVELLAN_VERSION));
    }
    QCoreApplication::setApplicationVersion(before);
}

// --- error report window -----------------------------------------------------------------------

const QStringList kReport = {
    QStringLiteral("Class: EAccessViolation"),   QStringLiteral("Fecha = 01-02-2024 10:11:12"),
    QStringLiteral("ExeName = /opt/Corvellan"),  QStringLiteral("Módulo = Corvellan"),
    QStringLiteral("Versión = 1.3.0.0"),         QStringLiteral("Unit = TFEditor"),
    QStringLiteral("Message = Acceso inválido"), QStringLiteral("Workstation = OFICINA"),
};

TEST(SmallWindowsErrorReport, ShowsClassAndLinesAndClosesOnCerrar)
{
    TFrmGM_Error window(QStringLiteral("EAccessViolation"), kReport);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(child<QLabel>(window, "LblClase")->text(), QStringLiteral("EAccessViolation"));
    auto* memo = child<QPlainTextEdit>(window, "Memo");
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(window.lines(), kReport);
    EXPECT_FALSE(child<QWidget>(window, "PanelEnviando")->isVisible());

    QTest::mouseClick(child<QPushButton>(window, "BtnCerrar"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

TEST(SmallWindowsErrorReport, MailAndPrintNeverPassSilently)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
    ScopedEnv configEnv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    RecordingMessageBoxes boxes;

    TFrmGM_Error window(QStringLiteral("EAccessViolation"), kReport);
    window.show();
    QTest::mouseClick(child<QPushButton>(window, "BtnEnviar"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.constFirst().startsWith(QStringLiteral("information: ")));

    // The default print job is a PDF in the documents folder, named to the user.
    QTest::mouseClick(child<QPushButton>(window, "BtnImprimir"), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2);
    const QStringList pdfs = QDir(home.filePath(QStringLiteral("Documents")))
                                 .entryList({QStringLiteral("Error Corvellan *.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(boxes.shown.at(1).startsWith(QStringLiteral("information: ")));
    EXPECT_TRUE(boxes.shown.at(1).contains(pdfs.constFirst())) << boxes.shown.at(1).toStdString();
    EXPECT_TRUE(readFile(home.filePath(QStringLiteral("Documents/") + pdfs.constFirst())).startsWith("%PDF"));
    EXPECT_TRUE(window.isVisible());
}

// --- icons -------------------------------------------------------------------------------------

TEST(SmallWindowsIcons, PaintCrispAtEverySizeAndRatio)
{
    const QList<QIcon> icons = {Icons::clock(), Icons::running(), Icons::tick(),  Icons::warning(),
                                Icons::key(),   Icons::program(), Icons::tray(0), Icons::tray(1),
                                Icons::tray(2), Icons::tray(3)};
    for (int i = 0; i < icons.size(); ++i) {
        const QIcon& icon = icons.at(i);
        ASSERT_FALSE(icon.isNull()) << i;
        // Window managers only take icons that list their sizes.
        EXPECT_FALSE(icon.availableSizes().isEmpty()) << i;
        for (const qreal ratio : {1.0, 2.0}) {
            const QImage image = icon.pixmap(QSize(16, 16), ratio).toImage();
            EXPECT_EQ(image.size(), QSize(16, 16) * ratio) << i;
            // Painted in the middle, and transparent in the top-left corner that every shape leaves
            // free: a pixmap that did not start transparent shows there.
            EXPECT_GT(qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0) << i;
            EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << i;
        }
    }
    // The tray states must be told apart at a glance.
    const QImage idle = Icons::tray(0).pixmap(32, 32).toImage();
    for (const int state : {1, 2, 3})
        EXPECT_NE(Icons::tray(state).pixmap(32, 32).toImage(), idle) << state;
    EXPECT_NE(Icons::tray(2).pixmap(32, 32).toImage(), Icons::tray(3).pixmap(32, 32).toImage());
}

} // namespace
