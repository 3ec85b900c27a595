#include "notify/SmtpSender.h"

#include "catalogue/MachineSettings.h"
#include "platform/Registry.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace corvellan {

namespace {

struct Transfer
{
    const SmtpSender::Events* events = nullptr;
    QByteArray data;
    qsizetype sent = 0;
    qint64 lastReported = -1;
    /// Between an AUTH command and the server's verdict every client line carries credentials.
    bool inAuthentication = false;
};

void emitLine(const std::function<void(const QString&)>& sink, const QString& line)
{
    if (sink && !line.isEmpty())
        sink(line);
}

bool isTlsLine(const QString& line)
{
    static const char* const Markers[] = {
        "SSL",    "TLS",        "certificate", "issuer",         "subject:", "CAfile",
        "CApath", "start date", "expire date", "subjectAltName", "ALPN"};
    for (const char* marker : Markers)
        if (line.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    return false;
}

QString clientLine(Transfer& transfer, const QString& line)
{
    if (line.startsWith(QLatin1String("AUTH "), Qt::CaseInsensitive)) {
        transfer.inAuthentication = true;
        return QStringLiteral("> AUTH ") + line.mid(5).section(QLatin1Char(' '), 0, 0) +
               QStringLiteral(" ****");
    }
    if (transfer.inAuthentication)
        return QStringLiteral("> ****");
    return QStringLiteral("> ") + line;
}

void serverLine(Transfer& transfer, const QString& line)
{
    // A final reply (anything but 334, the server's next challenge) ends the log-in exchange.
    if (transfer.inAuthentication && !line.startsWith(QLatin1String("334")))
        transfer.inAuthentication = false;
    emitLine(transfer.events->status, QStringLiteral("< ") + line);
}

int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    const QStringList lines = QString::fromUtf8(data, static_cast<qsizetype>(size)).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (type == CURLINFO_TEXT)
            emitLine(isTlsLine(line) ? transfer.events->tlsStatus : transfer.events->status, line);
        else if (type == CURLINFO_HEADER_IN)
            serverLine(transfer, line);
        else
            emitLine(transfer.events->status, clientLine(transfer, line));
    }
    return 0;
}

size_t onRead(char* buffer, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const qsizetype room = static_cast<qsizetype>(size * count);
    const qsizetype length = std::min(room, transfer.data.size() - transfer.sent);
    std::memcpy(buffer, transfer.data.constData() + transfer.sent, static_cast<size_t>(length));
    transfer.sent += length;
    return static_cast<size_t>(length);
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto& transfer = *static_cast<Transfer*>(user);
    const SmtpSender::Events& events = *transfer.events;
    if (events.keepAlive)
        events.keepAlive();
    if (uploadTotal > 0 && uploaded != transfer.lastReported && events.progress) {
        transfer.lastReported = uploaded;
        events.progress(uploaded, uploadTotal);
    }
    return events.cancelled && events.cancelled() ? 1 : 0;
}

QByteArray angleAddress(const QString& address)
{
    return '<' + MailMessage::cleanAddress(address).toUtf8() + '>';
}

QString domainOf(const QString& address)
{
    const QString domain = address.section(QLatin1Char('@'), -1);
    return address.contains(QLatin1Char('@')) && !domain.isEmpty() ? domain : QStringLiteral("localhost");
}

void initialiseCurlOnce()
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
}

} // namespace

SmtpAccount SmtpAccount::of(const QString& host, int port, const QString& user, const QString& password,
                            bool startTls, const Registry& hklm)
{
    SmtpAccount account;
    account.host = host.trimmed();
    account.port = port;
    account.user = user;
    account.password = password;
    account.startTls = startTls;
    account.caFile = hklm.readText(MachineSettings::ProgramKey, MachineSettings::ArchivoCertificadosSMTP);
    return account;
}

SmtpSender::SmtpSender(SmtpAccount account) : m_account(std::move(account)) {}

bool SmtpSender::send(const MailMessage& message, const QDateTime& date, const Events& events, QString* error)
{
    initialiseCurlOnce();
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        emitLine(isTlsLine(reason) ? events.tlsStatus : events.status, reason);
        return false;
    };
    const QStringList recipients = message.deliverableRecipients();
    if (recipients.isEmpty())
        return fail(QStringLiteral("No hay destinatarios."));

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return fail(QStringLiteral("libcurl no pudo iniciarse."));

    Transfer transfer;
    transfer.events = &events;
    transfer.data = message.compose(date, domainOf(message.senderAddress));

    const QString host = m_account.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + m_account.host + QLatin1Char(']')
                             : m_account.host;
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(host).arg(m_account.port).toUtf8();
    const QByteArray from = angleAddress(message.senderAddress);
    const QByteArray user = m_account.user.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    const QByteArray caFile = m_account.caFile.toUtf8();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcpt(nullptr, curl_slist_free_all);
    for (const QString& address : recipients)
        rcpt.reset(curl_slist_append(rcpt.release(), angleAddress(address).constData()));
    char curlError[CURL_ERROR_SIZE] = {};

    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, curlError);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 60L);
    // A server that stops answering must not hold a run forever.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(h, CURLOPT_USE_SSL, m_account.startTls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(transfer.data.size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &transfer);

    const CURLcode result = curl_easy_perform(h);
    if (result != CURLE_OK) {
        const QString reason = QString::fromUtf8(curlError).trimmed();
        return fail(reason.isEmpty() ? QString::fromUtf8(curl_easy_strerror(result)) : reason);
    }
    return true;
}

} // namespace corvellan
