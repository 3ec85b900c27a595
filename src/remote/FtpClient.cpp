#include "remote/FtpClient.h"

#include "remote/FtpTestHooks.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <mutex>

namespace corvellan {

namespace {

// The upload client of old waited 60 seconds for a silent server; a stalled transfer (no byte moved for
// that long) ends the same way instead of hanging the run.
constexpr long TimeoutSeconds = 60;
constexpr long TransferBufferBytes = 512 * 1024;

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURL* handle(void* curl)
{
    return static_cast<CURL*>(curl);
}

/// A curl_slist that frees itself.
class CommandList
{
public:
    explicit CommandList(const QStringList& commands)
    {
        for (const QString& command : commands)
            m_list = curl_slist_append(m_list, command.toUtf8().constData());
    }
    ~CommandList() { curl_slist_free_all(m_list); }
    curl_slist* get() const { return m_list; }

private:
    curl_slist* m_list = nullptr;
};

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

size_t appendToBuffer(char* data, size_t size, size_t count, void* buffer)
{
    static_cast<QByteArray*>(buffer)->append(data, qsizetype(size * count));
    return size * count;
}

long waitSeconds()
{
    return FtpTestHooks::waitSeconds().value_or(TimeoutSeconds);
}

/// Explicit TLS on both connections; the certificate and the host name are checked against the system's
/// CA store (or a test's own CA file).
void requireTls(CURL* curl, const QByteArray& caFile)
{
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
}

/// What the user reads for a failure of TLS: what went wrong in our words, then curl's own account.
ShownAndLogged tlsFailure(CURLcode code, const QString& curlText)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
        return ShownAndLogged(
                   QT_TRANSLATE_NOOP("LogTexts", "El certificado del servidor FTP no es válido: ")) +
               curlText;
    case CURLE_USE_SSL_FAILED:
        return ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "El servidor FTP no acepta TLS: ")) + curlText;
    case CURLE_SSL_CONNECT_ERROR:
        return ShownAndLogged(
                   QT_TRANSLATE_NOOP("LogTexts", "No se pudo establecer TLS con el servidor FTP: ")) +
               curlText;
    default:
        return ShownAndLogged::data(curlText);
    }
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// Curl codes that mean the server itself refused: its reply text explains better than curl's.
bool isServerRefusal(CURLcode code)
{
    switch (code) {
    case CURLE_QUOTE_ERROR:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return true;
    default:
        return false;
    }
}

} // namespace

FtpClient::FtpClient(FtpAccount account, Events* events) : m_account(std::move(account)), m_events(events)
{
    initialiseCurlOnce();
}

FtpClient::~FtpClient()
{
    logOff();
}

void FtpClient::logOff()
{
    if (m_curl)
        curl_easy_cleanup(handle(m_curl)); // sends QUIT on a live control connection
    m_curl = nullptr;
    m_connected = false;
}

QString FtpClient::urlFor(const QString& remoteDirectory, const QString& remoteName) const
{
    QString host = m_account.host;
    if (host.contains(QLatin1Char(':')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString url = QStringLiteral("ftp://") + host + QLatin1Char(':') + QString::number(m_account.port) +
                  QLatin1Char('/');
    QString directory = remoteDirectory;
    if (directory.startsWith(QLatin1Char('/'))) {
        // An encoded slash first makes the path absolute instead of relative to the login directory.
        url += QStringLiteral("%2F");
        directory.remove(0, 1);
    }
    for (const QString& segment : directory.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + QLatin1Char('/');
    return url + QString::fromLatin1(QUrl::toPercentEncoding(remoteName));
}

void FtpClient::fail(int code, const ShownAndLogged& message)
{
    m_lastErrorCode = code;
    m_lastError = message;
}

bool FtpClient::perform(const QString& url, const std::function<void(void*)>& configure)
{
    m_stopped = false;
    m_lastError = {};
    m_lastErrorCode = 0;
    m_lastCurlCode = 0;
    m_lastReplyCode = 0;
    m_lastReplyText.clear();
    if (m_account.host.isEmpty()) {
        fail(-1, ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "No se indicó el servidor FTP")));
        m_connected = false;
        return false;
    }
    if (!m_curl)
        m_curl = curl_easy_init();
    CURL* curl = handle(m_curl);
    curl_easy_reset(curl);
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray user = m_account.user.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    const long wait = waitSeconds();
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, wait);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, wait);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, wait);
    const QByteArray caFile = FtpTestHooks::caFile();
    if (m_account.tls)
        requireTls(curl, caFile);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpClient::headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpClient::progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTFUNCTION, &FtpClient::socketCallback);
    curl_easy_setopt(curl, CURLOPT_SOCKOPTDATA, this);
    // Requests without a body still hand curl's own header lines to the body callback.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &discard);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, TransferBufferBytes);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, TransferBufferBytes);
    configure(curl);

    const CURLcode code = curl_easy_perform(curl);
    m_lastCurlCode = int(code);
    if (code == CURLE_OK) {
        m_connected = true;
        char* entry = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
            m_entryPath = QString::fromUtf8(entry);
        return true;
    }
    if (code == CURLE_ABORTED_BY_CALLBACK)
        m_stopped = true;
    if (isServerRefusal(code) && m_lastReplyCode >= 400)
        fail(m_lastReplyCode, ShownAndLogged::data(m_lastReplyText));
    else
        fail(-int(code), tlsFailure(code, errorText[0] ? QString::fromUtf8(errorText)
                                                       : QString::fromUtf8(curl_easy_strerror(code))));
    // A refused command leaves the session usable; anything else may have cost the connection, and the
    // next operation opens a new one by itself.
    m_connected = code == CURLE_QUOTE_ERROR || code == CURLE_REMOTE_FILE_NOT_FOUND ||
                  code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_FTP_COULDNT_RETR_FILE;
    return false;
}

bool FtpClient::logOn()
{
    return perform(urlFor({}, {}), [](void* curl) { curl_easy_setopt(handle(curl), CURLOPT_NOBODY, 1L); });
}

bool FtpClient::sendCommands(const QStringList& commands)
{
    for (const QString& command : commands) {
        if (holdsLineBreak(command)) {
            fail(-1,
                 ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "Nombre no válido: ")) + command.simplified());
            return false;
        }
    }
    const CommandList list(commands);
    return perform(urlFor({}, {}), [&list](void* curl) {
        curl_easy_setopt(handle(curl), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(handle(curl), CURLOPT_QUOTE, list.get());
    });
}

bool FtpClient::lastFailureMayPass() const
{
    switch (CURLcode(m_lastCurlCode)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_FTP_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_FTP_PORT_FAILED:
        return true;
    case CURLE_UPLOAD_FAILED:
    case CURLE_QUOTE_ERROR:
    case CURLE_FTP_COULDNT_RETR_FILE:
        return m_lastReplyCode >= 400 && m_lastReplyCode < 500;
    default:
        return false;
    }
}

bool FtpClient::lastFailureIsTls() const
{
    return !tlsFailure(CURLcode(m_lastCurlCode), QString()).isEmpty();
}

bool FtpClient::upload(const QString& localFile, const QString& remoteDirectory, const QString& remoteName,
                       qint64 resumeFrom)
{
    if (holdsLineBreak(remoteDirectory) || holdsLineBreak(remoteName)) {
        fail(-1,
             ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "Nombre no válido: ")) + remoteName.simplified());
        return false;
    }
    std::FILE* source = std::fopen(QFile::encodeName(localFile).constData(), "rb");
    if (!source) {
        fail(-1, ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "No se pudo abrir ")) + localFile);
        return false;
    }
    const qint64 size = QFile(localFile).size();
    const qint64 offset = qBound<qint64>(0, resumeFrom, size);
    if (offset > 0 && std::fseek(source, long(offset), SEEK_SET) != 0) {
        std::fclose(source);
        fail(-1, ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "No se pudo leer ")) + localFile);
        return false;
    }
    m_expectedTotal = size;
    m_uploadOffset = offset;
    m_uploading = true;
    const bool stored = perform(urlFor(remoteDirectory, remoteName), [source, size, offset](void* curl) {
        curl_easy_setopt(handle(curl), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle(curl), CURLOPT_READDATA, source);
        curl_easy_setopt(handle(curl), CURLOPT_INFILESIZE_LARGE, curl_off_t(size - offset));
        if (offset > 0)
            curl_easy_setopt(handle(curl), CURLOPT_APPEND, 1L);
    });
    m_uploading = false;
    m_uploadOffset = 0;
    std::fclose(source);
    return stored;
}

bool FtpClient::download(const QString& remoteDirectory, const QString& remoteName, const QString& localFile,
                         qint64 expectedSize)
{
    std::FILE* target = std::fopen(QFile::encodeName(localFile).constData(), "wb");
    if (!target) {
        fail(-1, ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "No se pudo crear ")) + localFile);
        return false;
    }
    m_expectedTotal = expectedSize;
    bool fetched = perform(urlFor(remoteDirectory, remoteName), [target](void* curl) {
        curl_easy_setopt(handle(curl), CURLOPT_WRITEFUNCTION, &std::fwrite);
        curl_easy_setopt(handle(curl), CURLOPT_WRITEDATA, target);
    });
    if (std::fclose(target) != 0 && fetched) {
        fail(-1, ShownAndLogged(QT_TRANSLATE_NOOP("LogTexts", "No se pudo escribir ")) + localFile);
        fetched = false;
    }
    if (!fetched)
        QFile::remove(localFile);
    return fetched;
}

std::optional<qint64> FtpClient::size(const QString& remoteDirectory, const QString& remoteName)
{
    if (!perform(urlFor(remoteDirectory, remoteName),
                 [](void* curl) { curl_easy_setopt(handle(curl), CURLOPT_NOBODY, 1L); }))
        return std::nullopt;
    curl_off_t length = -1;
    if (curl_easy_getinfo(handle(m_curl), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK ||
        length < 0)
        return std::nullopt;
    return qint64(length);
}

std::optional<QByteArray> FtpClient::list(const QString& remoteDirectory)
{
    QByteArray listing;
    const QString url = urlFor(remoteDirectory, {});
    if (!perform(url.endsWith(QLatin1Char('/')) ? url : url + QLatin1Char('/'), [&listing](void* curl) {
            curl_easy_setopt(handle(curl), CURLOPT_WRITEFUNCTION, &appendToBuffer);
            curl_easy_setopt(handle(curl), CURLOPT_WRITEDATA, &listing);
        }))
        return std::nullopt;
    return listing;
}

void FtpClient::onReplyLine(const QByteArray& line)
{
    // A reply's last line is its code and a blank; the lines of a multi-line reply before it carry a
    // hyphen, and curl also hands over header-like lines of its own, which are no replies.
    const QByteArray text = line.trimmed();
    if (text.size() < 3 || (text.size() > 3 && text.at(3) != ' '))
        return;
    bool isCode = false;
    const int code = text.left(3).toInt(&isCode);
    if (!isCode)
        return;
    m_lastReplyCode = code;
    m_lastReplyText = QString::fromUtf8(text.mid(4)).trimmed();
    if (m_events)
        m_events->reply(code, m_lastReplyText);
}

bool FtpClient::onProgress(qint64 done, qint64 total)
{
    return !m_events || m_events->progress(done, total);
}

size_t FtpClient::headerCallback(char* data, size_t size, size_t count, void* self)
{
    static_cast<FtpClient*>(self)->onReplyLine(QByteArray(data, qsizetype(size * count)));
    return size * count;
}

int FtpClient::progressCallback(void* self, long long downloadTotal, long long downloadNow,
                                long long uploadTotal, long long uploadNow)
{
    auto* client = static_cast<FtpClient*>(self);
    Q_UNUSED(uploadTotal)
    if (client->m_uploading)
        return client->onProgress(client->m_uploadOffset + uploadNow, client->m_expectedTotal) ? 0 : 1;
    const qint64 total = downloadTotal > 0 ? downloadTotal : client->m_expectedTotal;
    return client->onProgress(downloadNow, total) ? 0 : 1;
}

int FtpClient::socketCallback(void* self, int socket, int purpose)
{
    Q_UNUSED(socket)
    auto* client = static_cast<FtpClient*>(self);
    if (!client->m_connected && purpose == CURLSOCKTYPE_IPCXN && client->m_events)
        client->m_events->connecting();
    return CURL_SOCKOPT_OK;
}

} // namespace corvellan
