#pragma once

#include "process/ShownAndLogged.h"
#include "remote/FtpAccount.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvellan {

/// One FTP session with a site: passive mode, binary transfers. The control connection stays open
/// between operations until logOff() or destruction, and is opened again by the next operation when the
/// server closed it. Remote directories are paths as the server reads them: absolute ("/a/b") or
/// relative to the directory the session started in.
class FtpClient
{
public:
    /// What the session reports while it works. Called on the caller's thread, inside the operation.
    class Events
    {
    public:
        virtual ~Events() = default;
        /// A connection to the site is about to be made.
        virtual void connecting() {}
        /// A reply of the server on the control connection (the last line of a multi-line reply).
        virtual void reply(int code, const QString& text)
        {
            Q_UNUSED(code)
            Q_UNUSED(text)
        }
        /// A transfer moved `done` bytes of `total` (0 when unknown); false stops it at once.
        virtual bool progress(qint64 done, qint64 total)
        {
            Q_UNUSED(done)
            Q_UNUSED(total)
            return true;
        }
    };

    explicit FtpClient(FtpAccount account, Events* events = nullptr);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    const FtpAccount& account() const { return m_account; }
    void setEvents(Events* events) { m_events = events; }

    /// Connects and logs in; true when the site accepted the account.
    bool logOn();
    bool isConnected() const { return m_connected; }
    /// Says goodbye to the server and closes the connection; harmless when not connected.
    void logOff();
    /// The directory the session started in, as the server reported it; empty before logOn().
    QString entryPath() const { return m_entryPath; }

    /// Sends `commands` in order on the control connection, stopping at the first refusal. The commands
    /// run in the directory the session started in. A command holding a line break is never sent.
    bool sendCommands(const QStringList& commands);
    /// Stores `localFile` as `remoteName` in `remoteDirectory`. With `resumeFrom` above zero only the
    /// file's bytes from that offset are sent, appended (APPE) to the remote file of that size.
    bool upload(const QString& localFile, const QString& remoteDirectory, const QString& remoteName,
                qint64 resumeFrom = 0);
    /// Fetches `remoteName` of `remoteDirectory` into `localFile`, replacing it; a partial file is
    /// removed. `expectedSize` (0 when unknown) stands for the total until the server announces one.
    bool download(const QString& remoteDirectory, const QString& remoteName, const QString& localFile,
                  qint64 expectedSize = 0);
    /// The size the server reports for a file (SIZE); nothing when it does not answer it.
    std::optional<qint64> size(const QString& remoteDirectory, const QString& remoteName);
    /// The detailed listing (LIST) of a directory.
    std::optional<QByteArray> list(const QString& remoteDirectory);

    /// Why the last operation failed: the server's reply text when it refused, else the client's reason,
    /// in Spanish (windows translate it).
    QString lastError() const { return m_lastError.shown(); }
    /// The same in both forms: the logs take it in the log language.
    const ShownAndLogged& lastFailure() const { return m_lastError; }
    /// The code of the last failure: the server's reply code, or a negative number for the client's own.
    int lastErrorCode() const { return m_lastErrorCode; }
    /// The last operation was stopped by Events::progress.
    bool wasStopped() const { return m_stopped; }
    /// The last operation failed on the way to the server (a connection refused, dropped or silent past
    /// the wait) or the server refused it for now (a 4xx reply): trying again later may succeed. Not a
    /// refusal, a denied log-on, a certificate that does not verify, nor a stop.
    bool lastFailureMayPass() const;
    /// The last operation failed on TLS: the server refused it or its certificate did not verify.
    bool lastFailureIsTls() const;

private:
    /// Runs one request on the session; `configure` sets what the request does.
    bool perform(const QString& url, const std::function<void(void*)>& configure);
    void fail(int code, const ShownAndLogged& message);
    QString urlFor(const QString& remoteDirectory, const QString& remoteName) const;
    void onReplyLine(const QByteArray& line);
    bool onProgress(qint64 done, qint64 total);

    static size_t headerCallback(char* data, size_t size, size_t count, void* self);
    static int progressCallback(void* self, long long downloadTotal, long long downloadNow,
                                long long uploadTotal, long long uploadNow);
    static int socketCallback(void* self, int socket, int purpose);

    FtpAccount m_account;
    Events* m_events = nullptr;
    void* m_curl = nullptr;
    bool m_connected = false;
    bool m_stopped = false;
    QString m_entryPath;
    ShownAndLogged m_lastError;
    int m_lastErrorCode = 0;
    int m_lastCurlCode = 0;
    int m_lastReplyCode = 0;
    QString m_lastReplyText;
    qint64 m_expectedTotal = 0;
    bool m_uploading = false;
    qint64 m_uploadOffset = 0;
};

} // namespace corvellan
