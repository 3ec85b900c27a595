#include "support/ServiceProcess.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

namespace corvellan::test {

ServiceSandbox::ServiceSandbox()
{
    // Other users (the test that drops root) must be able to enter and read it.
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ExeOther
                                            | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ReadGroup);
}

QString ServiceSandbox::file(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void ServiceSandbox::writeMachineSettings(int traceLevel)
{
    const QString text = QStringLiteral("[Software\\Varnholt\\Corvellan]\nDirectorioTrabajo=%1\nValorDebug=%2\n")
                             .arg(m_dir.path())
                             .arg(traceLevel);
    ASSERT_TRUE(writeFile(hklmPath(), text.toUtf8()));
}

void ServiceSandbox::copyTemplate()
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/Corvellan_base.dll"), file("Corvellan_base.dll")));
}

QString ServiceSandbox::serviceProgram()
{
    return QStringLiteral(CORVELLAN_TEST_BIN_DIR "/CorvellanSvc");
}

QProcessEnvironment ServiceSandbox::environment(bool bySystemd) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("INVOCATION_ID"));
    environment.remove(QStringLiteral("NOTIFY_SOCKET"));
    if (bySystemd)
        environment.insert(QStringLiteral("INVOCATION_ID"), QStringLiteral("0123456789abcdef0123456789abcdef"));
    environment.insert(QStringLiteral("CORVELLAN_HKLM"), hklmPath());
    environment.insert(QStringLiteral("CORVELLAN_HKCU"), file(QStringLiteral("hkcu.ini")));
    environment.insert(QStringLiteral("CORVELLAN_SYSLOG_SOCKET"), syslogSocket());
    return environment;
}

void ServiceSandbox::start(QProcess& process, const QStringList& arguments, bool bySystemd) const
{
    process.setProcessEnvironment(environment(bySystemd));
    process.start(serviceProgram(), arguments);
    ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
}

QStringList ServiceSandbox::traceMessages() const
{
    return test::traceMessages(readLines(file(QStringLiteral("BKP.dbg"))));
}

bool ServiceSandbox::waitForTrace(const QString& message, int occurrences, int timeoutMs) const
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        if (traceMessages().count(message) >= occurrences)
            return true;
        QThread::msleep(50);
    }
    return false;
}

} // namespace corvellan::test
