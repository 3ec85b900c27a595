#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace corvellan::test {

/// A private FTP server (pyftpdlib) on 127.0.0.1 and a free port, serving a temporary home folder with
/// one account. Options make it misbehave: "--no-mkd", "--drop-on-store", "N", "--no-size",
/// "--stall-on-store"; "--tls", DIR serves explicit FTPS only, with a test CA made in DIR (DIR/ca.pem).
class FtpServer
{
public:
    explicit FtpServer(const QStringList& options = {});
    ~FtpServer();

    bool isRunning() const { return m_port > 0; }
    int port() const { return m_port; }
    /// "127.0.0.1:port", as a task's server field names a site on another port than 21.
    QString serverText() const;
    QString home() const { return m_home.path(); }
    /// A path inside the home folder.
    QString file(const QString& relative) const;
    /// Kills the server as a crash would and starts it again on the same port, home and options.
    bool restart();
    /// A port on which nothing listens.
    static int closedPort();

    static const QString User;
    static const QString Password;

private:
    void start();
    void stop();

    QStringList m_options;
    QTemporaryDir m_home;
    QProcess m_process;
    int m_port = 0;
};

} // namespace corvellan::test
