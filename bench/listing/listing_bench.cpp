// Times the file listing of one folder row with incremental state, as a run does it: a first listing
// in which every file is new, then, after the delivery has recorded its time, an unchanged second
// listing. Prints one line "first_ms second_ms files" with the medians of the repetitions.
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Configuracion.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SchemaUpgrade.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"
#include "engine/FileLister.h"
#include "process/RunContext.h"
#include "process/WorkProgressMeter.h"
#include "platform/Clock.h"
#include "process/ProcessState.h"
#include "process/TraceLog.h"
#include "support/RecordingUi.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace corvellan;

namespace {

/// A port that records nothing: the desktop's status pane costs one label update per file, not a
/// growing list of texts.
class QuietUi : public test::RecordingUi
{
public:
    void setStatusPane(StatusPane, const QString&, const QString&) override { ++statusUpdates; }
    void processPendingEvents() override {}
    qint64 statusUpdates = 0;
};

class QuietRun : public RunContext
{
public:
    void AgregarAlLog(const QString& line) override { std::fprintf(stderr, "log: %s\n", qPrintable(line)); }
    bool CopiaCancelada() const override { return false; }
    void setCopiaCancelada(bool) override {}
    bool MostrarProgreso() const override { return true; }
    bool MostrarMensajesDeError() const override { return false; }
    bool isService() const override { return false; }
    UiPort& ui() override { return m_ui; }
    WorkProgressMeter& workProgress() override { return m_meter; }

private:
    QuietUi m_ui;
    SystemClock m_clock;
    WorkProgressMeter m_meter{m_ui, m_clock};
};

bool prepareCatalogue(SqliteDatabase& db, const QString& folder, const QString& tree)
{
    const QString path = QDir(folder).filePath(QStringLiteral("Corvellan.db3"));
    QString error;
    if (!CatalogueSchema::writeTemplate(path, &error) || !db.open(path, &error)) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(error));
        return false;
    }
    SettingsStore store(db, CredentialKeys::builtInText(CredentialKey::Correo));
    Configuracion record;
    SchemaUpgrade upgrade(db, store, record, folder, [](const QString&) {});
    if (!upgrade.VerificarEstructura(&error)) {
        std::fprintf(stderr, "upgrade: %s\n", qPrintable(error));
        return false;
    }
    return db.exec(
        QStringLiteral("INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, "
                       "OpcionesDeCarpeta, FiltroDeCarpeta, IncluirSubcarpetas) "
                       "VALUES (1, 12345678, 'Carpeta', ?, 'AllFiles', '*.*', '1')"),
        {tree});
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s TREE [REPETITIONS]\n", argv[0]);
        return 2;
    }
    const QString tree = QString::fromLocal8Bit(argv[1]);
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString idBackup = QStringLiteral("12345678");

    std::vector<qint64> first;
    std::vector<qint64> second;
    qsizetype files = 0;
    for (int i = 0; i < repetitions; ++i) {
        QTemporaryDir folder;
        SqliteDatabase db;
        if (!prepareCatalogue(db, folder.path(), tree))
            return 1;
        ProcessState state;
        state.workingDirectory = folder.path();
        SystemClock clock;
        TraceLog trace(state, clock);
        QuietRun run;
        FileLister lister(db, run, trace, folder.path());

        QElapsedTimer timer;
        timer.start();
        lister.resetSubfolderCounter();
        lister.ListarArchivos(idBackup, true, QString());
        first.push_back(timer.elapsed());
        files = lister.ListadoArchivosABackapear().size();

        // What a delivered copy records (phase 7), then what the next run clears first (phase 2).
        QString error;
        if (!db.exec(
                QStringLiteral(
                    "UPDATE incrementales SET Fecha = ?, Actualizar_fecha = 0 WHERE Actualizar_fecha = 1"),
                {QDateTime::currentDateTime().addSecs(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                &error)) {
            std::fprintf(stderr, "catalogue: %s\n", qPrintable(error));
            return 1;
        }

        timer.restart();
        lister.resetSubfolderCounter();
        lister.ListarArchivos(idBackup, true, QString());
        second.push_back(timer.elapsed());
        const FileList& list = lister.ListadoArchivosABackapear();
        const auto taken =
            std::count_if(list.cbegin(), list.cend(), [](const FileListEntry& e) { return e.backup; });
        if (taken != 0) {
            std::fprintf(stderr, "the second listing took %lld files\n", static_cast<long long>(taken));
            return 1;
        }
    }
    std::printf("%lld %lld %lld\n", static_cast<long long>(median(first)),
                static_cast<long long>(median(second)), static_cast<long long>(files));
    return 0;
}
