#include "engine/RunFolder.h"

#include "platform/PrivateFiles.h"
#include "process/LogTexts.h"
#include "platform/RunLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace corvellan {

const QString RunFolder::Prefix = QStringLiteral("corvellan-run-");

RunFolder::~RunFolder()
{
    remove();
}

bool RunFolder::create(const QString& workingDirectory, QString* error)
{
    remove();
    // QTemporaryDir makes the folder with mode 0700 and a name nobody can guess or take first.
    QTemporaryDir folder(QDir(workingDirectory).filePath(Prefix + QStringLiteral("XXXXXX")));
    if (!folder.isValid()) {
        if (error)
            *error = logText(QT_TRANSLATE_NOOP("LogTexts", "No se pudo crear la carpeta temporal en ")) +
                     workingDirectory + QStringLiteral(": ") + folder.errorString();
        return false;
    }
    folder.setAutoRemove(false);
    m_path = folder.path();
    // Still empty: opening it to the working folder's group now shows nobody anything early.
    PrivateFiles::forWorkingFolder(workingDirectory).tighten(m_path);
    return true;
}

bool RunFolder::openToServersLike(const QString& workingDirectory)
{
    struct stat working
    {
    };
    if (m_path.isEmpty() || ::stat(QFile::encodeName(workingDirectory).constData(), &working) != 0)
        return false;
    const QByteArray path = QFile::encodeName(m_path);
    // The group first: a chmod that opens the folder to the group must not open it to another one.
    if (::chown(path.constData(), static_cast<uid_t>(-1), working.st_gid) != 0)
        return false;
    return ::chmod(path.constData(), working.st_mode & 07777 & ~S_ISUID) == 0;
}

void RunFolder::remove()
{
    if (m_path.isEmpty())
        return;
    QDir(m_path).removeRecursively();
    m_path.clear();
}

int RunFolder::removeStale(const QString& workingDirectory, RunLock& lock)
{
    const bool heldBefore = lock.isHeld();
    if (!lock.tryAcquire())
        return 0;
    int removed = 0;
    const QFileInfoList stale =
        QDir(workingDirectory)
            .entryInfoList({Prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : stale) {
        // A link of that name is not ours to follow.
        if (!folder.isSymLink() && QDir(folder.filePath()).removeRecursively())
            ++removed;
    }
    if (!heldBefore)
        lock.release();
    return removed;
}

} // namespace corvellan
