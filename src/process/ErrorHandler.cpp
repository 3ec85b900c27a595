#include "process/ErrorHandler.h"

#include "platform/Clock.h"
#include "platform/EventLog.h"
#include "platform/HostInfo.h"
#include "platform/Platform.h"
#include "process/ProcessState.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace corvellan {

namespace {
QString demangledClassName(const std::exception& error)
{
    const char* mangled = typeid(error).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return QString::fromLatin1(status == 0 && name ? name.get() : mangled);
}
} // namespace

ErrorHandler::ErrorHandler(const ProcessState& state, Platform& platform)
    : m_state(state), m_platform(platform)
{
}

ErrorReport ErrorHandler::reportFor(const QString& errorClass, const QString& message) const
{
    ErrorReport report;
    report.errorClass = errorClass;
    report.time = m_platform.clock.now();
    report.programPath = m_state.programPath;
    report.module = m_state.applicationTitle;
    report.version = m_state.programVersion;
    report.unit = m_unitProvider ? m_unitProvider() : QString();
    report.message = message;
    report.workstation = m_platform.host.computerName();
    return report;
}

void ErrorHandler::AppException(const QString& errorClass, const QString& message)
{
    if (m_state.isService()) {
        m_platform.eventLog.error(errorClass + QStringLiteral(": ") + message);
        return;
    }
    const ErrorReport report = reportFor(errorClass, message);
    QString savedPath;
    QString saveError;
    if (!report.save(m_state.workingDirectory, &savedPath, &saveError))
        m_platform.eventLog.error(QStringLiteral("cannot write the error report: ") + saveError);
    if (m_presenter)
        m_presenter(report, savedPath);
}

void ErrorHandler::AppException(const std::exception& error)
{
    AppException(demangledClassName(error), QString::fromLocal8Bit(error.what()));
}

} // namespace corvellan
