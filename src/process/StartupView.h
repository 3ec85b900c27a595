#pragma once

#include <QString>

namespace corvellan {

/// What start-up shows: the splash text and its boxes. The desktop program answers with windows, the
/// service program with its event log.
class StartupView
{
public:
    virtual ~StartupView() = default;
    virtual void setSplashText(const QString& text) = 0;
    /// An error box after which the program ends; detail is the technical reason, for logs only.
    virtual void showFatalError(const QString& message, const QString& detail) = 0;
    virtual void showError(const QString& message) = 0;
    virtual void showInformation(const QString& message) = 0;
    /// Lets pending window messages run, so windows repaint during long work.
    virtual void processPendingEvents() = 0;
};

} // namespace corvellan
