#pragma once

#include "ui/MessageBoxes.h"

namespace corvellan {

class TraceLog;

/// The message boxes of a command-line run. Such a run is started by a script, a scheduler or a
/// session without a display, where a modal box would wait for ever: each text goes to the trace log (at
/// level 1, as the service's box texts) and to standard error at once, and questions get No, so nothing
/// is deleted unasked. Installed in place of the modal boxes for as long as it lives.
class UnattendedMessageBoxes : public MessageBoxes
{
public:
    explicit UnattendedMessageBoxes(const TraceLog& trace);
    ~UnattendedMessageBoxes() override;
    UnattendedMessageBoxes(const UnattendedMessageBoxes&) = delete;
    UnattendedMessageBoxes& operator=(const UnattendedMessageBoxes&) = delete;

    void information(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    void warning(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;

    /// A text some other window would have shown (the error report), handled like a box text.
    void report(const QString& text) const;

private:
    const TraceLog& m_trace;
};

} // namespace corvellan
