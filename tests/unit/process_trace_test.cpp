/*
 * Checks what the program writes about itself: trace lines in BKP.dbg, error report files, event
 * log entries and echoed text. The fixtures share one ProcessState that steers the output: the run
 * mode decides between report file and event log, the debug level what reaches the trace, and the
 * working directory where files go. A fake clock set to one moment makes lines and file names
 * predictable.
 */
#include "engine/HeadlessUi.h"
#include "process/ErrorHandler.h"
#include "process/ErrorReport.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/FakePlatform.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace corvellan;
using namespace corvellan::test;

namespace {

struct TagCase
{
    QString runMode;
    QString firstArgument;
    QString tag;
};

// The run mode is weighed first: a service is Serv whatever the argument, and an unset mode gives
// an empty tag. In ApplNormal the tag is Acmd only when the argument names a task.
TEST(TraceTagTest, FollowsTheRunModeAndTheCommandLine)
{
    const QList<TagCase> cases = {
        {RunMode::ApplServicio, "", "Serv"},
        {RunMode::ApplServicio, "12345678", "Serv"},
        {RunMode::ApplNormal, "", "Appl"},
        {RunMode::ApplNormal, "12345678", "Acmd"},
        // Tasks made with "Nueva" are numbered from 1: their identifiers have any length.
        {RunMode::ApplNormal, "7", "Acmd"},
        {RunMode::ApplNormal, "/7", "Acmd"},
        {RunMode::ApplNormal, "123456789", "Acmd"},
        {RunMode::ApplNormal, "0", "Appl"},
        {RunMode::ApplNormal, " ", "Appl"},
        {RunMode::ApplNormal, "Restart", "Appl"},
        {RunMode::ApplNormal, "/Restart", "Appl"},
        {"", "12345678", ""},
    };
    for (const TagCase& c : cases) {
        ProcessState state;
        state.runMode = c.runMode;
        state.firstArgument = c.firstArgument;
        // No start-up sequence runs here, so the test works out the flag itself.
        state.commandLineRun = ProcessState::namesTaskRun(c.firstArgument);
        EXPECT_EQ(state.traceTag(), c.tag) << c.runMode.toStdString() << " " << c.firstArgument.toStdString();
    }
}

class TraceLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state.runMode = RunMode::ApplServicio;
        state.workingDirectory = dir.path();
        fake.clock.setNow(QDateTime(QDate(2010, 5, 31), QTime(23, 30, 5)));
    }
    QStringList lines() const { return readLines(QDir(dir.path()).filePath("BKP.dbg")); }

    QTemporaryDir dir;
    FakePlatform fake;
    ProcessState state;
};

TEST_F(TraceLogTest, AppendsOneLineOfTheKnownShapePerMessage)
{
    TraceLog trace(state, fake.clock);
    ASSERT_TRUE(trace.RegistrarTraza("Inicio del Programa"));
    // Set after the TraceLog was built and still seen in the next line: state is read at each
    // write. Until then the brackets are empty.
    state.instanceNumber = "48213";
    fake.clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(trace.RegistrarTraza(QStringLiteral("Configuración Ok!")));
    EXPECT_EQ(lines(), (QStringList{"31/05/2010 23:30:05 - Serv[]: Inicio del Programa",
                                    QStringLiteral("31/05/2010 23:30:06 - Serv[48213]: Configuración Ok!")}));
}

TEST_F(TraceLogTest, WritesOnlyLinesAtOrBelowTheLevel)
{
    // With level 3, messages of level 0, 2 and 3 pass, while 5 and 6 are dropped.
    state.nivelDebug = 3;
    TraceLog trace(state, fake.clock);
    trace.trace(0, "zero");
    trace.trace(2, "two");
    trace.trace(3, "three");
    trace.trace(5, "five");
    trace.trace(6, "six");
    EXPECT_EQ(traceMessages(lines()), (QStringList{"zero", "two", "three"}));
}

TEST_F(TraceLogTest, WritesNothingBeforeTheWorkingDirectoryIsKnownAndFailsOnAnUnwritableFolder)
{
    state.workingDirectory.clear();
    TraceLog trace(state, fake.clock);
    EXPECT_FALSE(trace.RegistrarTraza("x"));
    // The trace does not create a missing folder; the call returns false instead.
    state.workingDirectory = dir.filePath("missing/folder");
    EXPECT_FALSE(trace.RegistrarTraza("x"));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("BKP.dbg")));
}

class ErrorHandlerTest : public TraceLogTest
{
protected:
    void SetUp() override
    {
        // Must come first: it sets ApplServicio, and in service mode errors go to the event log
        // without a report file.
        TraceLogTest::SetUp();
        state.runMode = RunMode::ApplNormal;
        state.applicationTitle = "Corvellan";
        state.programVersion = "1.3.0.0";
        state.programPath = "/opt/corvellan/Corvellan";
        // These 21 characters are cut to the first 15 in the report: ESTACION-DE-TRA.
        fake.host.setComputerName("ESTACION-DE-TRABAJO-1");
    }
};

TEST_F(ErrorHandlerTest, WritesTheReportFileAndHandsItToTheWindow)
{
    ErrorHandler handler(state, fake.platform());
    handler.setUnitProvider([] { return QStringLiteral("FTemplateBackup"); });
    QStringList shown;
    handler.setPresenter(
        [&](const ErrorReport& report, const QString& path) { shown << report.errorClass << path; });

    // guard() turns the exception into a report whose class is the C++ type name and whose message
    // is what().
    handler.guard([]() -> bool { throw std::runtime_error("disco lleno"); });

    // The name is the clock's time down to the second, which is why another error within that
    // second lands in the same file.
    const QString path = QDir(dir.path()).filePath("Err20100531233005.txt");
    EXPECT_EQ(shown, (QStringList{"std::runtime_error", path}));
    EXPECT_EQ(readLines(path),
              (QStringList{"Class: std::runtime_error", "Fecha = 31-05-2010 23:30:05",
                           "ExeName = /opt/corvellan/Corvellan", QStringLiteral("Módulo = Corvellan"),
                           QStringLiteral("Versión = 1.3.0.0"), "Unit = FTemplateBackup",
                           "Message = disco lleno", "Workstation = ESTACION-DE-TRA"}));

    // A second error in the same second replaces the first report.
    handler.AppException("EOtroError", "segundo");
    EXPECT_EQ(readLines(path).first(), "Class: EOtroError");
    EXPECT_EQ(QDir(dir.path()).entryList({"Err*.txt"}).size(), 1);
}

TEST_F(ErrorHandlerTest, ServiceProgramSendsErrorsToTheEventLogOnly)
{
    state.runMode = RunMode::ApplServicio;
    ErrorHandler handler(state, fake.platform());
    bool presented = false;
    handler.setPresenter([&](const ErrorReport&, const QString&) { presented = true; });
    handler.AppException("EDatabaseError", "database is locked");
    EXPECT_EQ(fake.eventLog.errors(), QStringList{"EDatabaseError: database is locked"});
    EXPECT_FALSE(presented);
    EXPECT_TRUE(QDir(dir.path()).entryList({"Err*.txt"}).isEmpty());
}

TEST_F(TraceLogTest, ServiceBoxesGoToTheEventLogAndTheTraceNeverToAWindow)
{
    state.nivelDebug = 1;
    TraceLog trace(state, fake.clock);
    QStringList echoed;
    HeadlessUi ui(fake.eventLog, [&](const QString& text) { echoed << text; });
    ui.showError(QStringLiteral("Error[301]\nNo se ha podido copiar el archivo copia.zip"));
    // Before this call a box has only the event log and the echo; afterwards the trace takes it
    // and the echo stays silent.
    ui.setTrace(&trace);
    ui.showError(QStringLiteral("Error[301]\r\nNo se ha podido copiar el archivo copia.zip"));
    ui.showInformation("Copia eliminada");
    // Nobody can answer: No, so nothing is deleted unasked.
    EXPECT_FALSE(ui.askYesNo(QStringLiteral("¿Eliminar la copia?")));

    EXPECT_EQ(
        fake.eventLog.entries(),
        (QStringList{"error: Error[301]\nNo se ha podido copiar el archivo copia.zip",
                     "error: Error[301]\r\nNo se ha podido copiar el archivo copia.zip",
                     "information: Copia eliminada", QStringLiteral("information: ¿Eliminar la copia?")}));
    // A line break, whether LF or CRLF, becomes one space, so a box stays a single trace line. The
    // event log keeps the text as it was.
    EXPECT_EQ(traceMessages(lines()),
              (QStringList{"Error[301] No se ha podido copiar el archivo copia.zip", "Copia eliminada",
                           QStringLiteral("¿Eliminar la copia?")}));
    // The terminal mirrors the trace: it gets only what the trace did not take.
    EXPECT_EQ(echoed, QStringList{"Error[301]\nNo se ha podido copiar el archivo copia.zip"});

    // At level 0 the trace stays as the user set it.
    state.nivelDebug = 0;
    // The trace does not take the message at level 0, so it falls back to the echo and the trace
    // stays at three lines.
    ui.showError("otro");
    EXPECT_EQ(traceMessages(lines()).size(), 3);
    EXPECT_EQ(echoed.last(), "otro");
}

} // namespace
