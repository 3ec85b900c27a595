/*
 * Packs the listed files and folders into one ZIP archive in the working folder, with an optional
 * password and optional splitting into volumes. CrearArchivoZip removes earlier pieces of the same
 * name, opens the writer, builds the source list and then hands it over whole. While the writer
 * works it calls back into lambdas that move the bars, write the log and fill the counters and the
 * list of failed files, which hold the outcome afterwards. Cancelling is polled in both the
 * preparing and the compressing phase. The free functions at the end measure an archive already on
 * disk.
 */
#include "engine/ArchiveStep.h"

#include "process/LogTexts.h"
#include "engine/Rounding.h"
#include "engine/NativePath.h"
#include "process/RunContext.h"
#include "process/UiPort.h"
#include "process/WorkProgressMeter.h"
#include "engine/TemporaryArchives.h"
#include "zip/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <filesystem>
#include <vector>

namespace corvellan {

namespace {

// Sets the case of the extension's first letter only: "x.z01" becomes "x.Z01" with upper set. A
// name without a dot, or ending in one, comes back unchanged.
QString volumeWithLetterCase(const QString& archive, int number, bool upper)
{
    QString name = fromNativePath(zip::volumePath(toNativePath(archive), number));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot + 1 < name.size())
        name[dot + 1] = upper ? name.at(dot + 1).toUpper() : name.at(dot + 1).toLower();
    return name;
}

} // namespace

ArchiveStep::ArchiveStep(RunContext& run, QString workingDirectory)
    : m_run(run), m_folder(std::move(workingDirectory))
{
}

QString ArchiveStep::archivePath(const QString& fileName) const
{
    return QDir(m_folder).filePath(fileName);
}

// Counts a path once even when it is listed twice, and only if it was accepted as a source. A size
// that does not convert, or is negative, adds 0.
qint64 ArchiveStep::listedBytes(const FileList& files, const QSet<QString>& added)
{
    qint64 bytes = 0;
    QSet<QString> counted;
    for (const FileListEntry& entry : files) {
        if (!added.contains(entry.path) || counted.contains(entry.path))
            continue;
        counted.insert(entry.path);
        bytes += qMax<qint64>(entry.size.toLongLong(), 0);
    }
    return bytes;
}

std::vector<zip::SourceFile> ArchiveStep::folderEntries(const QStringList& folders, bool nameOnly)
{
    std::vector<zip::SourceFile> entries;
    // Database dumps are stored under their bare names, so the archive has no folders to hold.
    if (nameOnly)
        return entries;
    QSet<QString> added;
    for (QString folder : folders) {
        // Trailing slashes go before the duplicate test, so "/a/b/" and "/a/b" make one entry. The
        // length test keeps "/" itself from becoming empty.
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        const std::filesystem::path source = toNativePath(folder);
        const std::string entryName = zip::entryNameFor(source, false);
        // The root itself has no name in the archive; its files carry the path below it.
        if (entryName.empty() || added.contains(folder))
            continue;
        added.insert(folder);
        entries.push_back({source, entryName, zip::EntryKind::Folder});
    }
    return entries;
}

// Returns false only for a cancelled run. An archive that could not be opened or finished still
// gives true, so callers must read ArchivoCompleto to know whether it is whole. The counters and
// the list are cleared first and describe the latest call alone.
bool ArchiveStep::CrearArchivoZip(const FileList& files, const QString& fileName, const QString& key,
                                  Task::Kind tipoBackup, bool split, qint64 volumeSize,
                                  const QStringList& folders)
{
    UiPort& ui = m_run.ui();
    CantArchivosZip = 0;
    CantArchivosOmitidos = 0;
    HuboArchivosOmitidos = false;
    ArchivoCompleto = false;
    ArchivosNoComprimidos.clear();

    zip::WriterOptions options;
    options.password = key.toStdString();
    // 0 stands for an archive in one piece. A negative size is raised to 0 before the conversion,
    // since -1 as an unsigned number would be enormous.
    options.volumeSize = split ? quint64(qMax<qint64>(volumeSize, 0)) : 0;
    const bool nameOnly = tipoBackup == Task::Kind::Databases;
    const QString path = archivePath(fileName);
    // Pieces of an earlier archive of this name would join the new set; nothing else in the folder is
    // ours to delete.
    EliminarArchivoYVolumenes(path);

    zip::ZipWriter writer;
    std::string createError;
    bool archiveOpen = writer.create(toNativePath(path), options, &createError);
    // A failed create does not return: the list is still walked, so that missing files reach the
    // log, and the adding step is then replaced by an error.
    if (!archiveOpen)
        m_run.reportError(QStringLiteral("Error al crear el archivo ZIP:") + path + QStringLiteral(": ") +
                              QString::fromStdString(createError),
                          logText(QT_TRANSLATE_NOOP("LogTexts", "Error al crear el archivo ZIP:")) + path +
                              QStringLiteral(": ") + QString::fromStdString(createError));

    // The flag keeps abort away from a writer that never opened or has already been closed.
    auto closeOnCancel = [&] {
        if (archiveOpen)
            writer.abort();
        archiveOpen = false;
    };

    ui.setStatusPane(StatusPane::Step, QStringLiteral("Preparando para comprimir..."));
    const qint64 total = files.size();
    ui.setPartialProgressParts(0, total);

    // Folder entries come first, ahead of every file; fileAtHand has to step over them.
    std::vector<zip::SourceFile> sources = folderEntries(folders, nameOnly);
    QSet<QString> added;
    for (qint64 i = 0; i < total; ++i) {
        const FileListEntry& entry = files.at(i);
        ui.setPartialProgressParts(i + 1, total);
        if (!m_run.isService())
            ui.setStatusPane(StatusPane::Step,
                             QStringLiteral("Preparando para comprimir...%1/%2").arg(i).arg(total));
        ui.processPendingEvents();
        // Tested before the duplicate check, so a missing file listed twice is logged twice.
        if (!entry.exists) {
            m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "No existe el archivo: ")) +
                               displayPath(entry.path));
        } else if (entry.backup && !added.contains(entry.path)) {
            const std::filesystem::path source = toNativePath(entry.path);
            const std::string entryName = zip::entryNameFor(source, nameOnly);
            if (entryName.empty()) {
                // This file never becomes a source, so it is listed as not compressed but enters
                // neither CantArchivosOmitidos nor the total.
                ArchivosNoComprimidos << entry.path;
                m_run.reportError(QStringLiteral("Error al comprimir el archivo:") + displayPath(entry.path),
                                  logText(QT_TRANSLATE_NOOP("LogTexts", "Error al comprimir el archivo:")) +
                                      displayPath(entry.path));
            } else {
                // Recorded only once accepted. A second listing of the same path is passed over
                // silently, which keeps entry names from repeating for one file.
                added.insert(entry.path);
                sources.push_back(
                    {source, entryName, entry.link ? zip::EntryKind::SymbolicLink : zip::EntryKind::File});
            }
        }
        ui.processPendingEvents();
        if (m_run.CopiaCancelada()) {
            closeOnCancel();
            return false;
        }
    }

    ui.setStatusPane(StatusPane::Step, QStringLiteral("Comprimiendo Archivos..."));
    ui.setPartialProgressParts(0, qint64(sources.size()));
    ui.processPendingEvents();

    // Archiving reads every byte of the listed files; the writer counts its percent over them in order,
    // so the file after the last one handled is the one being read.
    WorkProgressMeter& meter = m_run.workProgress();
    // Summed over the accepted paths only; folder entries add nothing.
    const qint64 sourceBytes = listedBytes(files, added);
    std::size_t handled = 0;
    // The number of sources handled is also the index of the next one. With two folders followed
    // by files a and b, it names a while handled is 0 to 2 and b at 3; past the end it gives an
    // empty text.
    const auto fileAtHand = [&] {
        std::size_t next = handled;
        while (next < sources.size() && sources[next].kind == zip::EntryKind::Folder)
            ++next;
        return next < sources.size() ? displayPath(fromNativePath(sources[next].path)) : QString();
    };
    meter.startPhase(sourceBytes);

    // These callbacks refer to locals of this method, so they must be set before addFiles and not
    // be used after the method returns.
    writer.isCancelled = [this] { return m_run.CopiaCancelada(); };
    writer.onOverallProgress = [&](int percent) {
        if (m_run.CopiaCancelada())
            return;
        ui.setPartialProgressPercent(percent);
        // Multiplies before dividing, because percent / 100 is 0 in whole numbers below 100. With
        // 2000000 bytes, 35 percent gives 700000.
        meter.advance(fileAtHand(), sourceBytes * percent / 100);
        ui.processPendingEvents();
    };
    qint64 storedFiles = 0;
    writer.onFileStored = [&](const zip::SourceFile& file) {
        // Counted before the folder test, since the index runs over folders too; returning first
        // would leave fileAtHand behind.
        ++handled;
        if (file.kind == zip::EntryKind::Folder)
            return;
        ++storedFiles;
        const QString shown = displayPath(fromNativePath(file.path));
        m_run.AgregarAlLog(file.kind == zip::EntryKind::SymbolicLink
                               ? logText(QT_TRANSLATE_NOOP("LogTexts", "Enlace simbólico Comprimido: ")) +
                                     shown
                               : logText(QT_TRANSLATE_NOOP("LogTexts", "Archivo Comprimido: ")) + shown);
    };
    writer.onFileFailure = [&](const zip::FileFailure& failure) {
        // A failed file also moves the index on, or the progress would keep naming it while later
        // files are read.
        ++handled;
        ++CantArchivosOmitidos;
        HuboArchivosOmitidos = true;
        const QString failedPath = fromNativePath(failure.file.path);
        ArchivosNoComprimidos << failedPath;
        m_run.reportError(QStringLiteral("Error[%1-%2-%3]:")
                              .arg(failure.systemError)
                              .arg(failure.code)
                              .arg(QString::fromStdString(failure.message)) +
                          displayPath(failedPath));
    };

    if (archiveOpen) {
        std::string reason;
        const bool addedAll = writer.addFiles(sources, &reason);
        // Cancelling is checked before addedAll, so that an interrupted run is not reported as an
        // error in adding files.
        if (m_run.CopiaCancelada() || writer.wasCancelled()) {
            closeOnCancel();
            return false;
        }
        // The archive is complete only with its central directory, so closing is part of adding.
        bool closed = false;
        if (addedAll)
            closed = writer.close(&reason);
        else
            writer.abort();
        // The writer has been closed or aborted by now, whatever the result.
        archiveOpen = false;
        if (!addedAll || !closed)
            m_run.reportError(QStringLiteral("Error al agregar los archivos: ") +
                                  QString::fromStdString(reason),
                              logText(QT_TRANSLATE_NOOP("LogTexts", "Error al agregar los archivos: ")) +
                                  QString::fromStdString(reason));
        ArchivoCompleto = addedAll && closed;
        if (ArchivoCompleto)
            meter.finishPhase();
        // Skipped files count as attempted entries, so that the count less the skipped ones is what the
        // archive holds; folder entries are not files.
        CantArchivosZip = storedFiles + CantArchivosOmitidos;
    } else {
        m_run.reportError(QStringLiteral("Error al agregar los archivos"),
                          logText(QT_TRANSLATE_NOOP("LogTexts", "Error al agregar los archivos")));
    }

    // Catches a cancel that arrives after the check behind addFiles, for example while the archive
    // is being closed; the summary lines are then left out.
    if (m_run.CopiaCancelada())
        return false;

    // Ten stored files and two skipped ones make a total of 12, and 12 - 2 gives the 10 that is
    // logged. If the archive never opened, both are 0.
    const qint64 stored = CantArchivosZip - CantArchivosOmitidos;
    m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Total de Archivos Comprimidos ")) +
                       (m_run.isService() ? QString::number(stored) : QLocale::system().toString(stored)));
    if (split) {
        m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Nombre Archivo Zip -> ")) + fileName);
    } else {
        // A KB is 1000 bytes here but 1024 in TamanoEnKB: 1500000 bytes are logged as 1500, while
        // TamanoEnKB gives 1465. Split archives are logged without a size.
        const qint64 kilobytes = roundHalfEven(double(QFileInfo(path).size()) / 1000.0);
        m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Nombre Archivo Zip -> ")) + fileName +
                           QStringLiteral(" (") + QString::number(kilobytes) +
                           logText(QT_TRANSLATE_NOOP("LogTexts", " KB)")));
    }
    return true;
}

// Counts from volume 1 up to the first gap, so volumes 1, 2 and 4 give 2. Either letter case will
// do, and a volume present in both counts once.
int ContarVolumenes(const QString& archivePath)
{
    int count = 0;
    for (int number = 1;; ++number) {
        if (!QFile::exists(volumeWithLetterCase(archivePath, number, false)) &&
            !QFile::exists(volumeWithLetterCase(archivePath, number, true)))
            return count;
        ++count;
    }
}

// Opening the file, rather than asking for its size, makes an unreadable one give nothing; an
// empty file gives 0.
std::optional<qint64> TamanoEnKB(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return roundHalfEven(double(file.size()) / 1024.0);
}

} // namespace corvellan
