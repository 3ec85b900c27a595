#pragma once

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace corvellan::test {

/// A private aiosmtpd server on 127.0.0.1 and a free port, started by a test fixture and stopped by its
/// PID. It records every message it accepts as a mail reader decodes it.
class SmtpTestServer
{
public:
    struct Options
    {
        /// Offer (and require) STARTTLS with this certificate of the test authority: "server" is made
        /// for 127.0.0.1, "otherhost" for another name. Empty: no TLS.
        QString certificate;
        /// Require this log-in (over TLS when TLS is on).
        QString user;
        QString password;
    };

    ~SmtpTestServer();

    /// Makes the test authority and its server certificates in folder; empty on success, else why not.
    static QString makeCertificates(const QString& folder);
    /// Starts the server; empty on success, else why it did not start.
    QString start(const QString& certificateFolder, const Options& options);
    void stop();

    int port() const { return m_port; }
    /// The messages taken so far, oldest first: mail_from, rcpt_tos, subject, from_name, from_address,
    /// to, x_priority, importance, x_mailer, charset, text, defects, tls, authenticated.
    QList<QJsonObject> messages() const;
    /// Forgets the messages taken so far.
    void clear();

    /// A port on 127.0.0.1 where nothing listens.
    static int unusedPort();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

/// The test authority's certificates and a server on them that wants STARTTLS and this log-in: what a
/// test suite starts once.
class SecureSmtpServer
{
public:
    SecureSmtpServer(const QString& user, const QString& password);

    /// Empty when the server runs, else why not.
    QString error() const { return m_error; }
    SmtpTestServer& server() { return m_server; }
    QString certificateFolder() const { return m_certificates.path(); }
    /// The test authority's certificate, for the mail's trusted-authorities setting.
    QString authorityFile() const;

private:
    QTemporaryDir m_certificates;
    SmtpTestServer m_server;
    QString m_error;
};

} // namespace corvellan::test
