#include "notify/MailMessage.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace corvellan;

namespace {

TEST(MailMessageTest, AddressListSplitsAtSemicolonsAndBlanks)
{
    const QList<std::pair<QString, QStringList>> cases = {
        {"a@x.es;b@y.es", {"a@x.es", "b@y.es"}},
        {"a@x.es; b@y.es", {"a@x.es", "b@y.es"}},
        {"a@x.es ; b@y.es", {"a@x.es", "b@y.es"}},
        {"a@x.es b@y.es", {"a@x.es", "b@y.es"}},
        {"a@x.es;b@y.es;", {"a@x.es", "b@y.es", ""}},
        {"  a@x.es  ", {"a@x.es"}},
        {"\"Ana Pérez a@x.es\";b@y.es", {"Ana Pérez a@x.es", "b@y.es"}},
        {"", {}},
    };
    for (const auto& [list, pieces] : cases)
        EXPECT_EQ(MailMessage::splitAddressList(list), pieces) << list.toStdString();
}

TEST(MailMessageTest, EmptyPiecesAreNoRecipients)
{
    MailMessage mail;
    mail.recipients = MailMessage::splitAddressList("a@x.es;b@y.es;");
    EXPECT_EQ(mail.deliverableRecipients(), QStringList({"a@x.es", "b@y.es"}));
}

TEST(MailMessageTest, LineBreaksInNamesAndAddressesStartNoHeaderOrCommand)
{
    MailMessage mail;
    mail.senderAddress = "copias@x.es\r\nRCPT TO:<otro@x.es>";
    mail.senderName = "Corvellan\r\nBcc: intruso@x.es";
    mail.recipients = {"a@x.es>\r\nBcc: <intruso@x.es"};
    mail.subject = "Tarea\nBcc: intruso@x.es";
    const QByteArray text =
        mail.compose(QDateTime(QDate(2026, 2, 1), QTime(10, 0), QTimeZone::utc()), "x.es");
    const QByteArray headers = text.left(text.indexOf("\r\n\r\n"));
    for (const QByteArray& line : headers.split('\n'))
        EXPECT_FALSE(line.startsWith("Bcc:")) << line.toStdString();
    EXPECT_FALSE(mail.deliverableRecipients().value(0).contains('\n'));
    EXPECT_FALSE(MailMessage::cleanAddress(mail.senderAddress).contains('\r'));
    EXPECT_TRUE(headers.contains("Date: Sun, 01 Feb 2026 10:00:00 +0000"));
}

TEST(MailMessageTest, LongUnicodeSubjectIsFoldedIntoWholeCharacterWords)
{
    MailMessage mail;
    mail.senderAddress = "copias@x.es";
    mail.recipients = {"a@x.es"};
    mail.subject = QString("[Falló] ::: ") + QString("ñandú ✓ ").repeated(20);
    const QByteArray text = mail.compose(QDateTime::currentDateTime(), "x.es");
    const QByteArray headers = text.left(text.indexOf("\r\n\r\n"));
    QString decoded;
    for (const QByteArray& line : headers.split('\n')) {
        EXPECT_LE(line.size(), 78) << line.toStdString();
        const qsizetype at = line.indexOf("=?UTF-8?B?");
        if (at < 0)
            continue;
        const QByteArray word = line.mid(at + 10, line.indexOf("?=", at + 10) - at - 10);
        const QByteArray bytes = QByteArray::fromBase64(word);
        // Each word decodes to whole characters on its own.
        EXPECT_EQ(QString::fromUtf8(bytes).toUtf8(), bytes);
        decoded += QString::fromUtf8(bytes);
    }
    EXPECT_EQ(decoded, mail.subject);
}

} // namespace
