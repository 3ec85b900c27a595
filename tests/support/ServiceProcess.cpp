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
    QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFileDevice::ExeOther |
                                            QFileDevice::ReadOther | QFileDevice::ExeGroup |
                                            QFileDevice::ReadGroup);
}

QString ServiceSandbox::file(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

void ServiceSandbox::writeMachineSettings(int traceLevel)
{
    const QString text =
        QStringLiteral("[Software\\Varnholt\\Corvellan]\nDirectorioTrabajo=%1\nValorDebug=%2\n")
            .arg(m_dir.path())
            .arg(traceLevel);
    ASSERT_TRUE(writeFile(hklmPath(), text.toUtf8()));
}

void ServiceSandbox::copyTemplate()
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/Corvellan_base.dll"),
                            file("Corvellan_base.dll")));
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
        environment.insert(QStringLiteral("INVOCATION_ID"),
                           QStringLiteral("0123456789abcdef0123456789abcdef"));
    environment.insert(QStringLiteral("CORVELLAN_HKLM"), hklmPath());
    environment.insert(QStringLiteral("CORVELLAN_HKCU"), file(QStringLiteral("hkcu.ini")));
    environment.insert(QStringLiteral("CORVELLAN_SYSLOG_SOCKET"), syslogSocket());
    if (m_fakeClock) {
        environment.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary());
        environment.insert(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), file(QStringLiteral("faketime")));
        environment.insert(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
    }
    return environment;
}

void ServiceSandbox::setFakeNow(const QDateTime& now)
{
    // An offset rather than a fixed time, so that the clock goes on ticking; the monotonic clock moves
    // with it, which keeps the timers and sleeps of the programs consistent with what they read.
    const qint64 offset = QDateTime::currentDateTime().secsTo(now);
    ASSERT_TRUE(writeFile(file(QStringLiteral("faketime")),
                          QByteArray(offset < 0 ? "" : "+") + QByteArray::number(offset)));
    ASSERT_FALSE(fakeTimeLibrary().isEmpty()) << "libfaketime is not installed";
    m_fakeClock = true;
}

QString ServiceSandbox::fakeTimeLibrary()
{
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"}) {
        const QString library = QString::fromLatin1(folder) + QStringLiteral("/faketime/libfaketime.so.1");
        if (QFile::exists(library))
            return library;
    }
    return {};
}

void ServiceSandbox::start(QProcess& process, const QStringList& arguments, bool bySystemd) const
{
    process.setProcessEnvironment(environment(bySystemd));
    process.start(serviceProgram(), arguments);
    ASSERT_TRUE(process.waitForStarted()) << process.errorString().toStdString();
}

void ServiceSandbox::startDesktop(QProcess& process, const QStringList& arguments) const
{
    QProcessEnvironment environment = this->environment(false);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVELLAN_TEST_BIN_DIR "/Corvellan"), arguments);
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

bool endsInTime(QProcess& process)
{
    if (process.waitForFinished(120000))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace corvellan::test
