#include "platform/linux/SyslogEventLog.h"
#include "support/DatagramListener.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace corvellan;
using namespace corvellan::test;

namespace {

TEST(SyslogEventLogTest, EntryHasTheSyslogShapeWhateverTheLocale)
{
    const QDateTime morning(QDate(2026, 12, 4), QTime(8, 5, 9));
    EXPECT_EQ(SyslogEventLog::formatEntry(27, "CorvellanSvc", morning, 812, QStringLiteral("Año 100% lleno")),
              QStringLiteral("<27>Dec  4 08:05:09 CorvellanSvc[812]: Año 100% lleno").toUtf8());
    const QDateTime evening(QDate(2027, 5, 31), QTime(23, 59, 0));
    EXPECT_EQ(SyslogEventLog::formatEntry(30, "Corvellan", evening, 7, "listo"),
              QByteArray("<30>May 31 23:59:00 Corvellan[7]: listo"));
}

TEST(SyslogEventLogTest, ErrorsAndInformationArriveAtTheSocketWithTheirPriority)
{
    QTemporaryDir dir;
    const DatagramListener syslog(dir.filePath("log"));
    ASSERT_TRUE(syslog.isListening());
    qputenv("CORVELLAN_SYSLOG_SOCKET", syslog.path().toLocal8Bit());
    SyslogEventLog log(QStringLiteral("CorvellanSvc"));
    log.error(QStringLiteral("EConvertError: '%s' no es un número"));
    log.information("Servicio listo");
    const QString pid = QString::number(::getpid());
    const QString error = syslog.next();
    EXPECT_TRUE(error.startsWith("<27>")) << error.toStdString();
    EXPECT_TRUE(
        error.endsWith(" CorvellanSvc[" + pid + QStringLiteral("]: EConvertError: '%s' no es un número")))
        << error.toStdString();
    const QString information = syslog.next();
    EXPECT_TRUE(information.startsWith("<30>")) << information.toStdString();
    EXPECT_TRUE(information.endsWith(" CorvellanSvc[" + pid + "]: Servicio listo"))
        << information.toStdString();

    // Nobody listening: the entry is dropped and the program goes on.
    qputenv("CORVELLAN_SYSLOG_SOCKET", dir.filePath("nobody").toLocal8Bit());
    log.error("perdido");
    qunsetenv("CORVELLAN_SYSLOG_SOCKET");
}

} // namespace
