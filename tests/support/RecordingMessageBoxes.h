#pragma once

#include <QStringList>

// Only window tests include this; it names the desktop's box seam.
#include "ui/MessageBoxes.h"

namespace corvellan::test {

/// Message boxes that record their texts and answer questions from a preset, installed for the life
/// of the object.
class RecordingMessageBoxes : public MessageBoxes
{
public:
    RecordingMessageBoxes() { setMessageBoxes(this); }
    ~RecordingMessageBoxes() override { setMessageBoxes(nullptr); }
    RecordingMessageBoxes(const RecordingMessageBoxes&) = delete;
    RecordingMessageBoxes& operator=(const RecordingMessageBoxes&) = delete;

    void information(QWidget*, const QString& text) override
    {
        shown << QStringLiteral("information: ") + text;
    }
    void error(QWidget*, const QString& text) override { shown << QStringLiteral("error: ") + text; }
    void warning(QWidget*, const QString& text) override { shown << QStringLiteral("warning: ") + text; }
    bool question(QWidget*, const QString& text) override
    {
        shown << QStringLiteral("question: ") + text;
        return answerYes;
    }

    QStringList shown;
    bool answerYes = true;
};

} // namespace corvellan::test
