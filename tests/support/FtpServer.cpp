#include "support/FtpServer.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvellan::test {

const QString FtpServer::User = QStringLiteral("corvellan");
const QString FtpServer::Password = QStringLiteral("secreto ñ");

FtpServer::FtpServer(const QStringList& options)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    QStringList{QStringLiteral(CORVELLAN_TEST_FIXTURES_DIR "/ftp_server.py"), QStringLiteral("--home"),
                                m_home.path(), QStringLiteral("--user"), User, QStringLiteral("--password"),
                                Password} +
                        options);
    if (!m_process.waitForStarted(10000))
        return;
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(30000);
    const QByteArray line = m_process.readLine().trimmed();
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
}

FtpServer::~FtpServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString FtpServer::serverText() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(m_port);
}

QString FtpServer::file(const QString& relative) const
{
    return QDir(m_home.path()).filePath(relative);
}

int FtpServer::closedPort()
{
    // Bound and released at once: nothing listens there for the moment the test needs.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

} // namespace corvellan::test
