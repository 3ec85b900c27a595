#include "support/FtpServer.h"

#include "support/FreePort.h"

#include <QDir>

namespace corvellan::test {

const QString FtpServer::User = QStringLiteral("corvellan");
const QString FtpServer::Password = QStringLiteral("secreto ñ");

FtpServer::FtpServer(const QStringList& options) : m_options(options)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    start();
}

FtpServer::~FtpServer()
{
    stop();
}

void FtpServer::start()
{
    QStringList arguments = {QStringLiteral(CORVELLAN_TEST_FIXTURES_DIR "/ftp_server.py"),
                             QStringLiteral("--home"),
                             m_home.path(),
                             QStringLiteral("--user"),
                             User,
                             QStringLiteral("--password"),
                             Password};
    if (m_port > 0)
        arguments << QStringLiteral("--port") << QString::number(m_port);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments + m_options);
    m_port = 0;
    if (!m_process.waitForStarted(10000))
        return;
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(30000);
    const QByteArray line = m_process.readLine().trimmed();
    if (line.startsWith("PORT "))
        m_port = line.mid(5).toInt();
}

void FtpServer::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

bool FtpServer::restart()
{
    const int port = m_port;
    m_process.kill();
    m_process.waitForFinished(5000);
    m_port = port;
    start();
    return m_port == port;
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
    return freePort();
}

} // namespace corvellan::test
