// Times one backup run of a files-and-folders task over TREE, delivered into DESTINATION, as the
// programs run it: start-up on a fresh working directory and catalogue, then EjecutarCopia with a port
// that draws nothing. The platform layers are the real ones (CORVELLAN_HKLM names the machine hive).
// With "verify" or "noverify" after DESTINATION the delivered copy is read back or not (the installation's
// setting otherwise). Prints the run's wall milliseconds; exits 1 when the run did not deliver its copy.
#include "engine/CorvellanCore.h"
#include "platform/linux/LinuxPlatform.h"
#include "process/ProcessState.h"
#include "support/RecordingUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>

using namespace corvellan;

namespace {

/// A port that keeps nothing: a long run must not pay for a growing list of texts.
class QuietUi : public test::RecordingUi
{
public:
    void setStatusPane(StatusPane, const QString&, const QString&) override {}
    void setProgressMessage(ProgressLine, const QString&) override {}
    void setPartialProgressParts(qint64, qint64) override {}
    void setPartialProgressPercent(int) override {}
    void setOverallProgressParts(int, int) override {}
    void processPendingEvents() override {}
};

bool addTask(SqliteDatabase& catalogue, const QString& tree, const QString& destination)
{
    const QString insertTask = QStringLiteral(
        "INSERT INTO backups (Id_backup, Activado, Nombre, Programacion, Filename, Destino, Ruta, Encriptar, "
        "Incremental, Num_inc, Nro_full, Ciclo_full, Nro_backup, Split, Split_tamano, Tipo_backup, "
        "Monitorear_hs, "
        "ReiniciarAppl) VALUES ('1', '0', 'Banco', 'Diaria', 'copia.zip', '1', ?, '0', '0', '-1', '2', '3', "
        "'1', "
        "'0', '0', 'FF', 24, 0)");
    const QString insertFolder = QStringLiteral(
        "INSERT INTO filesandfolders (Id_fileandfolder, Id_backup, ArchivoOCarpeta, Path, OpcionesDeCarpeta, "
        "FiltroDeCarpeta, IncluirSubcarpetas) VALUES (1, '1', 'Carpeta', ?, 'AllFiles', '*.*', '1')");
    return catalogue.exec(insertTask, {destination}) && catalogue.exec(insertFolder, {tree});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: %s WORK_DIR TREE DESTINATION [verify|noverify]\n", argv[0]);
        return 2;
    }
    const QString programDirectory = arguments.at(1);
    const QString tree = arguments.at(2);
    const QString destination = arguments.at(3);

    LinuxPlatform platform(QStringLiteral("corvellan-bench"));
    ProcessState state;
    state.runMode = RunMode::ApplNormal;
    state.programVersion = QStringLiteral(CORVELLAN_VERSION);
    QuietUi ui;
    CorvellanCore core(state, platform.platform(), ui);
    if (core.start({}, programDirectory) != StartupSequence::Outcome::Normal) {
        std::fprintf(stderr, "start-up failed: %s\n", qPrintable(ui.boxes.join(QLatin1Char('\n'))));
        return 1;
    }
    if (arguments.size() > 4)
        core.configuracion().Verificar_copias = arguments.at(4) == QLatin1String("verify");
    if (!addTask(core.catalogue(), tree, destination)) {
        std::fprintf(stderr, "could not add the task\n");
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    core.EjecutarCopia(QStringLiteral("1"));
    const qint64 elapsed = timer.elapsed();

    if (core.catalogue().scalar(QStringLiteral("SELECT COUNT(*) FROM historial"))->toInt() != 1) {
        std::fprintf(stderr, "the run did not deliver its copy:\n%s\n", qPrintable(core.runLog().join('\n')));
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(elapsed));
    return 0;
}
