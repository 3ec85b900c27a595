#include "platform/FileReplacement.h"

#include "platform/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvellan {

namespace {

bool fail(QString* error, const QString& path, const char* what, int code)
{
    if (error)
        *error = QStringLiteral("Cannot write %1: %2: %3")
                     .arg(path, QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(code)));
    return false;
}

bool writeAll(int fd, const QByteArray& contents)
{
    const char* data = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

mode_t modeForNewFile()
{
    return 0666 & ~PrivateFiles::currentUmask();
}

bool isReplacement(const struct stat& existing)
{
    return existing.st_mode != 0;
}

/// Makes the rename itself survive a power loss.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool replaceFile(const QString& path, const QByteArray& contents, QString* error, bool ownerOnly)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, path, "create", errno);
    struct stat existing = {};
    if (::stat(target.constData(), &existing) != 0)
        existing.st_mode = 0;
    const mode_t mode = ownerOnly                 ? mode_t(0600)
                        : isReplacement(existing) ? (existing.st_mode & 07777)
                                                  : modeForNewFile();
    const auto discard = [&](const char* what) {
        const int code = errno;
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, path, what, code);
    };
    // A replaced file keeps its group as well, or a settings file shared with a group (the machine
    // settings with their keys) would turn unreadable to it, or readable to the writer's group.
    // A process outside that group cannot give it; the file then has the writer's group instead.
    if (isReplacement(existing)) {
        [[maybe_unused]] const int groupKept = ::fchown(fd, uid_t(-1), existing.st_gid);
    }
    if (::fchmod(fd, mode) != 0)
        return discard("chmod");
    if (!writeAll(fd, contents))
        return discard("write");
    if (::fsync(fd) != 0)
        return discard("fsync");
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, path, "close", code);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, path, "rename", code);
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
    return true;
}

} // namespace corvellan
