/*
 * Holds one services-manager handle and drives a backup through it: attach fills the handle,
 * startBackup sends the request, and nextLine is then called until it returns false. These three
 * pass their status through failed, which stores the error text and empties it on success.
 * Requests are byte blocks built by two append helpers that differ in the width of their length
 * field.
 */
#include "dbdump/FirebirdService.h"

#include <ibase.h>

#include <QByteArray>
#include <QStringList>

namespace corvellan {

namespace {

// Writes tag, one length byte and value; the cut at 255 bytes keeps the length equal to what
// follows.
void appendShortItem(QByteArray& block, char tag, const QByteArray& value)
{
    block += tag;
    block += char(std::min<qsizetype>(value.size(), 255));
    block += value.left(255);
}

// Here the length takes two bytes, low byte first: a 300-byte path is written as 0x2C, 0x01 and
// then the path.
void appendLongItem(QByteArray& block, char tag, const QByteArray& value)
{
    const quint16 size = quint16(std::min<qsizetype>(value.size(), 65535));
    block += tag;
    block += char(size & 0xff);
    block += char(size >> 8);
    block += value.left(size);
}

} // namespace

FirebirdService::~FirebirdService()
{
    detach();
}

QString FirebirdService::serviceName(const QString& server, bool local)
{
    return local ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr");
}

namespace {

/// The server's text of a failed call, empty when the call succeeded.
QString statusError(const ISC_STATUS* status)
{
    // An error vector starts with 1 followed by a nonzero code; anything else counts as success.
    if (status[0] != 1 || status[1] == 0)
        return {};
    QStringList parts;
    const ISC_STATUS* vector = status;
    char buffer[512];
    // fb_interpret moves vector on to the next message and returns 0 when none is left.
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        parts << QString::fromUtf8(buffer);
    return parts.isEmpty() ? QStringLiteral("error") : parts.join(QLatin1Char(' '));
}

} // namespace

bool FirebirdService::failed(const ISC_STATUS* status)
{
    m_error = statusError(status);
    return !m_error.isEmpty();
}

bool FirebirdService::attach(const QString& serviceName, const QString& user, const QString& password)
{
    // An earlier connection is given up first, so a failed attach leaves the object unattached.
    detach();
    QByteArray parameters;
    parameters += char(isc_spb_version);
    parameters += char(isc_spb_current_version);
    appendShortItem(parameters, isc_spb_user_name, user.toUtf8());
    appendShortItem(parameters, isc_spb_password, password.toUtf8());
    const QByteArray name = serviceName.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = 0;
    isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(), &handle,
                       static_cast<unsigned short>(parameters.size()), parameters.constData());
    if (failed(status))
        return false;
    m_handle = handle;
    return true;
}

bool FirebirdService::startBackup(const QString& database, const QString& backupFile)
{
    QByteArray request;
    request += char(isc_action_svc_backup);
    appendLongItem(request, isc_spb_dbname, database.toUtf8());
    appendLongItem(request, isc_spb_bkp_file, backupFile.toUtf8());
    request += char(isc_spb_verbose);
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    isc_service_start(status, &handle, nullptr, static_cast<unsigned short>(request.size()),
                      request.constData());
    // Success means only that the service has begun; the backup runs on while nextLine reads.
    return !failed(status);
}

bool FirebirdService::nextLine(QString& line)
{
    const char items[] = {isc_info_svc_line};
    char buffer[1024];
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    isc_service_query(status, &handle, nullptr, 0, nullptr, sizeof items, items, sizeof buffer, buffer);
    if (failed(status))
        return false;
    if (buffer[0] != isc_info_svc_line)
        return false;
    // The reply is the item byte, a two-byte length and the text, so at most 1021 of the 1024
    // bytes can be text; length 0 ends the output.
    const int length = int(isc_vax_integer(buffer + 1, 2));
    if (length <= 0 || length > int(sizeof buffer) - 3)
        return false;
    line = QString::fromUtf8(buffer + 3, length);
    return true;
}

void FirebirdService::detach()
{
    if (m_handle == 0)
        return;
    ISC_STATUS_ARRAY status{};
    isc_svc_handle handle = m_handle;
    isc_service_detach(status, &handle);
    m_handle = 0;
}

} // namespace corvellan
