#include "engine/FolderDelivery.h"

#include "process/LogTexts.h"
#include "engine/Rounding.h"
#include "engine/NativePath.h"
#include "process/RunContext.h"
#include "process/UiPort.h"
#include "process/WorkProgressMeter.h"
#include "copies/CopyFolder.h"
#include "platform/PrivateFiles.h"
#include "zip/ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <system_error>
#include <vector>

namespace corvellan {

namespace {

QString systemMessage(const std::error_code& error)
{
    return QString::fromLocal8Bit(error.message());
}

QFileDevice::Permissions permissionsOf(mode_t mode)
{
    QFileDevice::Permissions permissions;
    const std::pair<mode_t, QFileDevice::Permission> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner},
        {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto& [bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

} // namespace

FolderDelivery::FolderDelivery(RunContext& run, QString computerName)
    : m_run(run), m_computerName(std::move(computerName))
{
}

bool FolderDelivery::CopiarACarpeta(const QString& /*idBackup*/, const QString& nombre,
                                    const QString& nroBackup, const QString& localArchivePath,
                                    const QString& ruta, const QString& fileName, int cantVolumenes)
{
    m_writtenFiles.clear();
    m_madeCopyFolder.clear();
    const bool delivered = deliver(nombre, nroBackup, localArchivePath, ruta, fileName, cantVolumenes);
    // A part of a copy restores nothing, and on a destination that filled up it would keep the next run
    // from fitting either.
    if (!delivered)
        removeWhatWasWritten();
    return delivered;
}

bool FolderDelivery::deliver(const QString& nombre, const QString& nroBackup, const QString& localArchivePath,
                             const QString& ruta, const QString& fileName, int cantVolumenes)
{
    const QString error501 = QStringLiteral("Error[501] ");
    const QString rutaSuffix = QStringLiteral(", Ruta:") + ruta;
    const QString rutaSuffixInLog = logText(QT_TRANSLATE_NOOP("LogTexts", ", Ruta:")) + ruta;

    // The trailing "/" makes a Ruta that is a plain file fail here as well. stat() is asked directly:
    // std::filesystem::status reports a missing path as a file type, not as an error.
    struct stat rutaStatus;
    const std::error_code rutaError =
        ::stat(QFile::encodeName(ruta + QLatin1Char('/')).constData(), &rutaStatus) == 0
            ? std::error_code()
            : std::error_code(errno, std::generic_category());
    if (ruta.isEmpty() || rutaError) {
        m_run.reportError(error501 + systemMessage(rutaError) + rutaSuffix,
                          error501 + systemMessage(rutaError) + rutaSuffixInLog);
        return false;
    }

    QString unsafe;
    QString unsafeInLog;
    const QString copyFolder =
        CopyFolder::build(ruta, m_computerName, nombre, nroBackup, fileName, &unsafe, &unsafeInLog);
    if (copyFolder.isEmpty()) {
        m_run.reportError(error501 + unsafe + rutaSuffix, error501 + unsafeInLog + rutaSuffixInLog);
        return false;
    }

    const QString computerFolder = CopyFolder::join(ruta, m_computerName);
    bool madeCopyFolder = false;
    if (!crearCarpeta(computerFolder) || !crearCarpeta(CopyFolder::join(computerFolder, nombre)) ||
        !crearCarpeta(copyFolder, &madeCopyFolder))
        return false;
    if (madeCopyFolder)
        m_madeCopyFolder = copyFolder;

    const int volumes = qMax(cantVolumenes, 0);
    const QString destinationArchive = CopyFolder::join(copyFolder, fileName);
    const auto sourceOf = [&](int k) {
        return k == 0 ? localArchivePath : fromNativePath(zip::volumePath(toNativePath(localArchivePath), k));
    };
    // The delivery copies the archive's bytes, all its pieces together.
    qint64 archiveBytes = 0;
    for (int k = volumes; k >= 0; --k)
        archiveBytes += qMax<qint64>(QFileInfo(sourceOf(k)).size(), 0);
    m_run.workProgress().startPhase(archiveBytes);
    m_copiedBefore = 0;
    for (int k = volumes; k >= 0; --k) {
        const QString source = sourceOf(k);
        const QString destination =
            k == 0 ? destinationArchive
                   : fromNativePath(zip::volumePath(toNativePath(destinationArchive), k));
        const QString status =
            QStringLiteral("Transfiriendo Archivo...%1/%2").arg(volumes - k + 1).arg(volumes + 1);
        if (copiarArchivo(source, destination, status) != FileCopy::Copied)
            return false;
        m_copiedBefore += QFileInfo(source).size();
        m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "El archivo se copio a ")) + destination);
        if (k > 0 && m_run.CopiaCancelada())
            return false;
    }
    m_run.workProgress().finishPhase();
    return true;
}

bool FolderDelivery::crearCarpeta(const QString& folder, bool* made)
{
    const QByteArray name = QFile::encodeName(folder);
    // Made with its final mode: a copy folder opened for a moment is a moment someone may list it.
    const bool created =
        ::mkdir(name.constData(), deliveredFolderMode(QFileInfo(folder).absolutePath())) == 0;
    const int code = created ? 0 : errno;
    struct stat existing;
    if (!created &&
        (code != EEXIST || ::stat(name.constData(), &existing) != 0 || !S_ISDIR(existing.st_mode))) {
        const std::error_code error(code, std::generic_category());
        logFailure(systemMessage(error), folder);
        return false;
    }
    if (made)
        *made = created;
    return true;
}

FolderDelivery::FileCopy FolderDelivery::copiarArchivo(const QString& source, const QString& destination,
                                                       const QString& status)
{
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        logFailure(input.errorString(), source);
        return FileCopy::Failed;
    }
    const qint64 sourceSize = input.size();

    UiPort& ui = m_run.ui();
    int shownPercent = 0;
    ui.setPartialProgressPercent(shownPercent);
    ui.setStatusPane(StatusPane::Step, status);
    ui.setProgressMessage(ProgressLine::Step, status);

    // Replacing means a new file: an old one (or a link standing where the copy goes) is removed, never
    // written through.
    const QFileInfo oldInfo(destination);
    QFile old(destination);
    if ((oldInfo.exists() || oldInfo.isSymLink()) && !old.remove()) {
        logFailure(old.errorString(), destination);
        return FileCopy::Failed;
    }
    QFile output(destination);
    // Unbuffered, so that a full disk shows in the write of the block that did not fit.
    if (!output.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                     permissionsOf(deliveredFileMode(QFileInfo(destination).absolutePath())))) {
        logFailure(output.errorString(), destination);
        return FileCopy::Failed;
    }
    // NewOnly: the file is this call's own, never one that was there before.
    m_writtenFiles << destination;

    std::vector<char> block(BlockSize);
    qint64 copied = 0;
    for (;;) {
        const qint64 read = input.read(block.data(), BlockSize);
        if (read < 0) {
            logFailure(input.errorString(), source);
            return FileCopy::Failed;
        }
        if (read == 0)
            break;
        // A short write is tried again for the rest, so that a full disk shows with its own message.
        for (qint64 written = 0; written < read;) {
            const qint64 now = output.write(block.data() + written, read - written);
            if (now <= 0) {
                logFailure(output.errorString(), destination);
                return FileCopy::Failed;
            }
            written += now;
        }
        copied += read;
        m_run.workProgress().advance(destination, m_copiedBefore + copied);
        ui.processPendingEvents();
        if (m_run.CopiaCancelada())
            return FileCopy::Cancelled;
        const int percent =
            sourceSize > 0 ? int(roundHalfEven(double(copied) * 100.0 / double(sourceSize))) : 0;
        if (percent != shownPercent) {
            shownPercent = percent;
            ui.setPartialProgressPercent(percent);
        }
    }

    input.close();
    // Some network file systems report a failed write only when the file is closed.
    output.close();
    if (output.error() != QFileDevice::NoError) {
        logFailure(output.errorString(), destination);
        return FileCopy::Failed;
    }

    // Whole bytes rather than KB: a copy short by a few bytes is as broken as one short by a block.
    if (QFileInfo(destination).size() != QFileInfo(source).size())
        return FileCopy::Failed;
    return FileCopy::Copied;
}

void FolderDelivery::removeWhatWasWritten()
{
    for (const QString& path : std::as_const(m_writtenFiles)) {
        QFile written(path);
        if (!written.remove())
            logFailure(written.errorString(), path);
    }
    // rmdir refuses a folder that is not empty, so whatever somebody else put there meanwhile stays.
    if (!m_madeCopyFolder.isEmpty())
        ::rmdir(QFile::encodeName(m_madeCopyFolder).constData());
}

void FolderDelivery::logFailure(const QString& systemMessage, const QString& path)
{
    // Only the run log: the run follows a false result with its own error box.
    m_run.AgregarAlLog(logText(QT_TRANSLATE_NOOP("LogTexts", "Error[501] ")) + systemMessage +
                       logText(QT_TRANSLATE_NOOP("LogTexts", ", Ruta:")) + path);
}

} // namespace corvellan
