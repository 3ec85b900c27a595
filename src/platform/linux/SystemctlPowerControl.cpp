#include "platform/linux/SystemctlPowerControl.h"

#include "platform/linux/SystemctlServiceControl.h"

#include <QProcess>

#include <utility>

namespace corvellan {

namespace {

// systemctl hands the request to logind and returns; the power-off itself happens after it.
constexpr int timeoutMs = 30000;

} // namespace

SystemctlPowerControl::SystemctlPowerControl(QString program)
    : m_program(program.isEmpty() ? SystemctlServiceControl::defaultProgram() : std::move(program))
{
}

bool SystemctlPowerControl::powerOff(QString* error)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(m_program, {QStringLiteral("poweroff")});
    QString reason;
    if (!process.waitForStarted(timeoutMs))
        reason = process.errorString();
    else if (!process.waitForFinished(timeoutMs))
        reason = QStringLiteral("systemctl poweroff did not answer");
    else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    else
        return true;
    if (reason.isEmpty())
        reason = QStringLiteral("systemctl poweroff ended with code %1").arg(process.exitCode());
    if (error)
        *error = reason;
    return false;
}

} // namespace corvellan
