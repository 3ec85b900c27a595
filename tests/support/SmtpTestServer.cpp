#include "support/SmtpTestServer.h"

#include "support/FreePort.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvellan::test {

namespace {

QString script()
{
    return QStringLiteral(CORVELLAN_TEST_FIXTURES_DIR "/smtp_server.py");
}

/// The system's interpreter, which has the packaged aiosmtpd; a python3 first on PATH may not.
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

QString SmtpTestServer::makeCertificates(const QString& folder)
{
    QProcess process;
    process.start(python(), {script(), QStringLiteral("certs"), folder});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("certificates: ") + QString::fromUtf8(process.readAllStandardError());
    return {};
}

QString SmtpTestServer::start(const QString& certificateFolder, const Options& options)
{
    const QString out = m_dir.filePath(QStringLiteral("messages"));
    const QString ready = m_dir.filePath(QStringLiteral("ready"));
    QDir().mkpath(out);
    QStringList arguments = {script(), QStringLiteral("serve"), out, ready};
    if (!options.certificate.isEmpty())
        arguments << QStringLiteral("--cert")
                  << QDir(certificateFolder).filePath(options.certificate + ".pem") << QStringLiteral("--key")
                  << QDir(certificateFolder).filePath(options.certificate + ".key");
    if (!options.user.isEmpty())
        arguments << QStringLiteral("--user") << options.user << QStringLiteral("--password")
                  << options.password;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python(), arguments);
    if (!m_process.waitForStarted(30000))
        return QStringLiteral("the SMTP server did not start: ") + m_process.errorString();
    for (int waited = 0; waited < 600 && !QFile::exists(ready); ++waited) {
        if (m_process.state() == QProcess::NotRunning)
            return QStringLiteral("the SMTP server ended at start");
        QThread::msleep(100);
    }
    QFile file(ready);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("the SMTP server did not report its port");
    m_port = file.readAll().trimmed().toInt();
    return m_port > 0 ? QString() : QStringLiteral("the SMTP server reported no port");
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QList<QJsonObject> SmtpTestServer::messages() const
{
    QList<QJsonObject> list;
    const QDir dir(m_dir.filePath(QStringLiteral("messages")));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            list << QJsonDocument::fromJson(file.readAll()).object();
    }
    return list;
}

void SmtpTestServer::clear()
{
    const QDir dir(m_dir.filePath(QStringLiteral("messages")));
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files))
        QFile::remove(dir.filePath(name));
}

int SmtpTestServer::unusedPort()
{
    return freePort();
}

SecureSmtpServer::SecureSmtpServer(const QString& user, const QString& password)
{
    m_error = SmtpTestServer::makeCertificates(m_certificates.path());
    if (m_error.isEmpty())
        m_error = m_server.start(m_certificates.path(), {QStringLiteral("server"), user, password});
}

QString SecureSmtpServer::authorityFile() const
{
    return QDir(m_certificates.path()).filePath(QStringLiteral("ca.pem"));
}

} // namespace corvellan::test
