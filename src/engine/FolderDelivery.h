#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

class RunContext;

/// Delivery of a run's archive to a local or network folder: the archive and its volumes are copied
/// block by block into the run's copy folder, so the progress window moves and "Cancelar" is heard.
class FolderDelivery
{
public:
    FolderDelivery(RunContext& run, QString computerName);

    /// CopiarACarpeta: copies the volumes, last first, and then the archive (the piece with the central
    /// directory) into `<ruta>/<computer name>/<nombre>/<nroBackup>`. True only when every file was
    /// copied whole; false when cancelled, when a name is not a plain name, when a folder or file cannot
    /// be made or written, or when a copy's size differs from its source's. `idBackup` is not read.
    /// When false, the files this call wrote are removed again, and so is the copy folder when this call
    /// made it and it is left empty; nothing that was there before is touched.
    bool CopiarACarpeta(const QString& idBackup, const QString& nombre, const QString& nroBackup,
                        const QString& localArchivePath, const QString& ruta, const QString& fileName,
                        int cantVolumenes);

    static constexpr qint64 BlockSize = 16384;

private:
    enum class FileCopy
    {
        Copied,
        Cancelled,
        Failed
    };

    bool deliver(const QString& nombre, const QString& nroBackup, const QString& localArchivePath,
                 const QString& ruta, const QString& fileName, int cantVolumenes);
    /// `made` (when given) tells whether this call created the folder or found it.
    bool crearCarpeta(const QString& folder, bool* made = nullptr);
    FileCopy copiarArchivo(const QString& source, const QString& destination, const QString& status);
    /// The run-log line of a failure inside the delivery, in the form of the Ruta failure.
    void logFailure(const QString& systemMessage, const QString& path);
    void removeWhatWasWritten();

    RunContext& m_run;
    QString m_computerName;
    /// What the current call created, in order: its files, and its copy folder when it made one.
    QStringList m_writtenFiles;
    QString m_madeCopyFolder;
    /// Bytes of this call's files copied whole so far.
    qint64 m_copiedBefore = 0;
};

} // namespace corvellan
