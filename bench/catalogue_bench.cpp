// Costs that grow with the size of a task: one identifier query per incremental-state row, the
// scrambling of stored secrets, and the trace log's open-append-close per line.
#include "catalogue/CatalogueSchema.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/Identifiers.h"
#include "catalogue/SqliteDatabase.h"
#include "platform/Clock.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace corvellan;

namespace {

void BM_IncrementalRowsWithProximoId(benchmark::State& state)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("c.db3");
        CatalogueSchema::writeTemplate(path);
        SqliteDatabase db;
        db.open(path);
        state.ResumeTiming();
        WriteTransaction transaction(db);
        for (int i = 0; i < rows; ++i) {
            const int id = *Identifiers::ProximoId(db, "incrementales", "Id_incremental");
            if (!db.exec("INSERT INTO incrementales (Id_incremental, Id_backup, Archivo, Fecha) VALUES (?, "
                         "1, ?, ?)",
                         {id, QStringLiteral("/home/ana/Documentos/archivo-%1.odt").arg(i),
                          "2024-01-01 10:00:00"})) {
                state.SkipWithError("insert failed");
                return;
            }
        }
        if (!transaction.commit())
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_IncrementalRowsWithProximoId)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ScrambleRoundTrip(benchmark::State& state)
{
    const QString key = CredentialKeys::builtInText(CredentialKey::Ftp);
    const QString secret = QStringLiteral("una contraseña de 32 caracteres!");
    for (auto _ : state)
        benchmark::DoNotOptimize(Desencriptar(Encriptar(secret, key), key));
}
BENCHMARK(BM_ScrambleRoundTrip);

void BM_TraceLine(benchmark::State& state)
{
    QTemporaryDir dir;
    ProcessState process;
    process.runMode = RunMode::ApplServicio;
    process.workingDirectory = dir.path();
    process.instanceNumber = "12345";
    SystemClock clock;
    TraceLog trace(process, clock);
    for (auto _ : state)
        trace.RegistrarTraza(QStringLiteral("[3]Inicio Listado"));
}
BENCHMARK(BM_TraceLine);

} // namespace

BENCHMARK_MAIN();
