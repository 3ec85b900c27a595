#include "platform/linux/SystemctlServiceControl.h"

#include <QProcess>

#include <utility>

namespace corvellan {

namespace {

// systemctl stop and start wait for the job to finish; a unit that takes longer than this is left to
// systemd, and the caller hears that the request was not carried out.
constexpr int timeoutMs = 30000;

// Windows' "manual" start type, which ServiceControl never writes and so does not name.
constexpr int startManual = 3;

QString unitOf(const QString& service)
{
    return service + QLatin1String(".service");
}

} // namespace

SystemctlServiceControl::SystemctlServiceControl(QString program) : m_program(std::move(program)) {}

QString SystemctlServiceControl::defaultProgram()
{
    const QString configured = qEnvironmentVariable("CORVELLAN_SYSTEMCTL");
    return configured.isEmpty() ? QStringLiteral("systemctl") : configured;
}

bool SystemctlServiceControl::isInstalled(const QString& service) const
{
    return answer({QStringLiteral("show"), QStringLiteral("-p"), QStringLiteral("LoadState"),
                   QStringLiteral("--value"), unitOf(service)}) == QLatin1String("loaded");
}

ServiceControl::State SystemctlServiceControl::state(const QString& service) const
{
    // Windows counts a service as running from start-pending to stop-pending; these are the systemd
    // states that correspond.
    const QString active = answer({QStringLiteral("is-active"), unitOf(service)});
    if (active == QLatin1String("active") || active == QLatin1String("activating") ||
        active == QLatin1String("reloading") || active == QLatin1String("deactivating"))
        return State::Running;
    return State::Stopped;
}

bool SystemctlServiceControl::stop(const QString& service)
{
    return succeeds({QStringLiteral("stop"), unitOf(service)});
}

bool SystemctlServiceControl::start(const QString& service)
{
    return succeeds({QStringLiteral("start"), unitOf(service)});
}

std::optional<int> SystemctlServiceControl::startType(const QString& service) const
{
    if (!isInstalled(service))
        return std::nullopt;
    const QString enabled = answer({QStringLiteral("is-enabled"), unitOf(service)});
    if (enabled == QLatin1String("enabled"))
        return StartAutomatic;
    if (enabled == QLatin1String("disabled") || enabled == QLatin1String("masked"))
        return StartDisabled;
    // static, indirect, generated and the like: started only when something asks for it.
    return startManual;
}

bool SystemctlServiceControl::setStartType(const QString& service, int startType)
{
    if (startType == StartDisabled)
        return succeeds({QStringLiteral("disable"), unitOf(service)});
    if (startType == StartAutomatic)
        return succeeds({QStringLiteral("enable"), unitOf(service)});
    return false;
}

bool SystemctlServiceControl::reloadUnits()
{
    return succeeds({QStringLiteral("daemon-reload")});
}

SystemctlServiceControl::Result SystemctlServiceControl::run(const QStringList& arguments) const
{
    Result result;
    QProcess process;
    process.setProgram(m_program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(timeoutMs))
        return result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return result;
    result.finished = true;
    result.exitCode = process.exitCode();
    result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return result;
}

QString SystemctlServiceControl::answer(const QStringList& arguments) const
{
    const Result result = run(arguments);
    if (!result.finished)
        return {};
    // Several of these commands answer with a non-zero exit code ("inactive", "disabled"), so only the
    // text counts.
    return result.output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool SystemctlServiceControl::succeeds(const QStringList& arguments) const
{
    const Result result = run(arguments);
    return result.finished && result.exitCode == 0;
}

} // namespace corvellan
