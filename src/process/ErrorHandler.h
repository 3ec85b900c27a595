#pragma once

#include "process/ErrorReport.h"

#include <QString>

#include <exception>
#include <functional>

namespace corvellan {

struct Platform;
struct ProcessState;

/// AppException: the handler of every error that no other code caught on the main thread. The desktop
/// program writes the report file and shows it; the service program, which has no window, writes the
/// message to the system's event log. The program goes on in both.
class ErrorHandler
{
public:
    using Presenter = std::function<void(const ErrorReport& report, const QString& savedPath)>;

    ErrorHandler(const ProcessState& state, Platform& platform);

    /// The name of the active window, for the report's "Unit" line.
    void setUnitProvider(std::function<QString()> provider) { m_unitProvider = std::move(provider); }
    /// Shows a saved report (the desktop's error report window).
    void setPresenter(Presenter presenter) { m_presenter = std::move(presenter); }

    void AppException(const QString& errorClass, const QString& message);
    void AppException(const std::exception& error);

    /// Runs `deliver` and hands anything it throws to AppException; for the event loop's dispatch.
    template <typename Deliver> bool guard(Deliver&& deliver) noexcept
    {
        try {
            return deliver();
        } catch (const std::exception& error) {
            AppException(error);
        } catch (...) {
            AppException(QStringLiteral("Exception"), QStringLiteral("unknown error"));
        }
        return false;
    }

    ErrorReport reportFor(const QString& errorClass, const QString& message) const;

private:
    const ProcessState& m_state;
    Platform& m_platform;
    std::function<QString()> m_unitProvider;
    Presenter m_presenter;
};

} // namespace corvellan
