#pragma once

#include "engine/UiPort.h"

#include <QStringList>

namespace corvellan::test {

/// A headless UI port that records what would have been shown, in order.
class RecordingUi : public UiPort
{
public:
    void setSplashText(const QString& text) override { splashTexts << text; }
    void showFatalError(const QString& message, const QString& detail) override
    {
        fatalErrors << message;
        fatalDetails << detail;
        boxes << QStringLiteral("fatal: ") + message;
    }
    void showError(const QString& message) override { boxes << QStringLiteral("error: ") + message; }
    void showInformation(const QString& message) override { boxes << QStringLiteral("information: ") + message; }
    void processPendingEvents() override { ++pendingEventRuns; }
    void closeMainWindow() override { ++closeRequests; }

    QStringList splashTexts;
    QStringList fatalErrors;
    QStringList fatalDetails;
    /// Every box, as "fatal: ...", "error: ..." or "information: ...".
    QStringList boxes;
    int pendingEventRuns = 0;
    int closeRequests = 0;
};

} // namespace corvellan::test
