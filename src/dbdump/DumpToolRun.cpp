/*
 * Runs an external program to its end while a polling loop passes its standard-error lines to a
 * callback. The last lines become the error text whether the run succeeds or not, so only the
 * return value of run tells the outcome.
 */
#include "dbdump/DumpToolRun.h"

#include <QProcess>

namespace corvellan {

DumpToolRun::DumpToolRun(QString program, QStringList arguments, QProcessEnvironment environment,
                         QString outputFile)
    : m_program(std::move(program)), m_arguments(std::move(arguments)), m_environment(std::move(environment)),
      m_outputFile(std::move(outputFile))
{
}

bool DumpToolRun::run(const std::function<void(const QString&)>& onLine)
{
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(m_arguments);
    process.setProcessEnvironment(m_environment);
    // A tool that reads standard input meets end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    if (!m_outputFile.isEmpty())
        process.setStandardOutputFile(m_outputFile, QIODevice::Truncate);
    QStringList lastLines;
    auto readLines = [&] {
        while (process.canReadLine()) {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            lastLines << line;
            if (lastLines.size() > 5)
                lastLines.removeFirst();
            onLine(line);
        }
    };
    // canReadLine, readLine and readAll work on the current channel; without this they would read
    // standard output.
    process.setReadChannel(QProcess::StandardError);
    process.start();
    if (!process.waitForStarted()) {
        m_errorText = process.errorString();
        return false;
    }
    while (process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(200);
        readLines();
    }
    readLines();
    // Text after the last newline never satisfies canReadLine, so it is fetched separately.
    const QString rest = QString::fromUtf8(process.readAll()).trimmed();
    if (!rest.isEmpty()) {
        lastLines << rest;
        onLine(rest);
    }
    m_errorText = lastLines.join(QLatin1Char('\n'));
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace corvellan
