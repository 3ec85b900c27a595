#include "notify/MailMessage.h"

#include <QLocale>
#include <QUuid>

namespace corvellan {

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");

bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

/// Header values come from settings and task names: a line break in one would start a header of its own.
QString singleLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

/// RFC 2047 encoded words of at most 75 characters each, folded onto continuation lines; whole
/// characters only, so no word ends in the middle of a UTF-8 sequence.
QByteArray encodedWords(const QString& text)
{
    // 56 Base64 characters with "=?UTF-8?B?" and "?=" keep even the first line, after "Subject: ", within 78.
    constexpr int MaxBytesPerWord = 42;
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        i += length - 1;
        if (chunk.size() + bytes.size() > MaxBytesPerWord) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray& word : words) {
        if (!out.isEmpty())
            out += CrLf + ' ';
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
    }
    return out;
}

QByteArray headerText(const QString& text)
{
    const QString line = singleLine(text);
    return isPrintableAscii(line) ? line.toLatin1() : encodedWords(line);
}

QByteArray mailbox(const QString& name, const QString& address)
{
    const QByteArray angle = '<' + MailMessage::cleanAddress(address).toUtf8() + '>';
    const QString line = singleLine(name);
    if (line.isEmpty())
        return angle;
    if (!isPrintableAscii(line))
        return encodedWords(line) + ' ' + angle;
    QString quoted = line;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return '"' + quoted.toLatin1() + "\" " + angle;
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    QByteArray out;
    for (qsizetype at = 0; at < encoded.size(); at += 76)
        out += encoded.mid(at, 76) + CrLf;
    return out;
}

QByteArray rfc5322Date(const QDateTime& date)
{
    const int offsetMinutes = date.offsetFromUtc() / 60;
    const int magnitude = qAbs(offsetMinutes);
    return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (offsetMinutes < 0 ? '-' : '+') +
           QStringLiteral("%1%2")
               .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
               .arg(magnitude % 60, 2, 10, QLatin1Char('0'))
               .toLatin1();
}

} // namespace

QStringList MailMessage::deliverableRecipients() const
{
    QStringList addresses;
    for (const QString& recipient : recipients) {
        const QString address = cleanAddress(recipient);
        if (!address.isEmpty())
            addresses << address;
    }
    return addresses;
}

QStringList MailMessage::splitAddressList(const QString& list)
{
    QStringList pieces;
    QString current;
    bool afterSeparator = false;
    const qsizetype size = list.size();
    qsizetype at = 0;
    auto skipBlanks = [&] {
        while (at < size && list.at(at).isSpace())
            ++at;
    };
    skipBlanks();
    while (at < size) {
        const QChar c = list.at(at);
        if (c == QLatin1Char(';')) {
            pieces << current;
            current.clear();
            afterSeparator = true;
            ++at;
            skipBlanks();
        } else if (c.isSpace()) {
            skipBlanks();
            if (at < size && list.at(at) != QLatin1Char(';')) {
                pieces << current;
                current.clear();
            }
        } else if (c == QLatin1Char('"')) {
            const qsizetype close = list.indexOf(QLatin1Char('"'), at + 1);
            const qsizetype end = close < 0 ? size : close;
            current += list.mid(at + 1, end - at - 1);
            at = end + 1;
            afterSeparator = false;
        } else {
            current += c;
            afterSeparator = false;
            ++at;
        }
    }
    if (!current.isEmpty() || afterSeparator)
        pieces << current;
    return pieces;
}

QString MailMessage::cleanAddress(const QString& address)
{
    QString clean;
    for (const QChar c : address)
        if (c.unicode() >= 0x20 && c != QLatin1Char('<') && c != QLatin1Char('>'))
            clean += c;
    return clean.trimmed();
}

MailPriority MailMessage::priorityFromSetting(int value)
{
    switch (value) {
    case 1:
        return MailPriority::High;
    case 3:
        return MailPriority::Low;
    default:
        return MailPriority::Normal;
    }
}

QByteArray MailMessage::compose(const QDateTime& date, const QString& messageIdDomain) const
{
    static const char* const XPriority[] = {"1 (Highest)", "3 (Normal)", "5 (Lowest)"};
    static const char* const Importance[] = {"High", "Normal", "Low"};
    const int level = static_cast<int>(priority);

    QByteArray to;
    for (const QString& address : deliverableRecipients())
        to += (to.isEmpty() ? QByteArray() : QByteArrayLiteral(",") + CrLf + ' ') + mailbox({}, address);

    QString text = body;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));

    QByteArray out;
    out += "From: " + mailbox(senderName, senderAddress) + CrLf;
    if (!to.isEmpty())
        out += "To: " + to + CrLf;
    out += "Subject: " + headerText(subject) + CrLf;
    out += "Date: " + rfc5322Date(date) + CrLf;
    out += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
           cleanAddress(messageIdDomain).toLatin1() + '>' + CrLf;
    out += "MIME-Version: 1.0" + CrLf;
    out += "Content-Type: text/plain; charset=UTF-8" + CrLf;
    out += "Content-Transfer-Encoding: base64" + CrLf;
    out += QByteArray("X-Priority: ") + XPriority[level] + CrLf;
    out += QByteArray("Importance: ") + Importance[level] + CrLf;
    out += "X-Mailer: " + headerText(mailer) + CrLf;
    out += CrLf;
    out += base64Lines(text.toUtf8());
    return out;
}

} // namespace corvellan
