#include "support/SmallFileSystem.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

namespace corvellan::test {

SmallFileSystem::SmallFileSystem(const QString& folder, const QString& size) : m_folder(folder)
{
    QProcess mount;
    mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder});
    m_mounted =
        mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    m_error = mount.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(mount.readAllStandardError());
}

SmallFileSystem::~SmallFileSystem()
{
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_folder});
}

void SmallFileSystem::fill() const
{
    QFile filler(QDir(m_folder).filePath(QStringLiteral("relleno")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size()) {
    }
    // Whatever is left is less than a block: a byte at a time takes it too.
    while (filler.write("x", 1) == 1) {
    }
}

} // namespace corvellan::test
