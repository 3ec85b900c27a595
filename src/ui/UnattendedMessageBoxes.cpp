#include "ui/UnattendedMessageBoxes.h"

#include "process/TraceLog.h"

#include <cstdio>

namespace corvellan {

UnattendedMessageBoxes::UnattendedMessageBoxes(const TraceLog& trace) : m_trace(trace)
{
    setMessageBoxes(this);
}

UnattendedMessageBoxes::~UnattendedMessageBoxes()
{
    setMessageBoxes(nullptr);
}

void UnattendedMessageBoxes::information(QWidget*, const QString& text)
{
    report(text);
}

void UnattendedMessageBoxes::error(QWidget*, const QString& text)
{
    report(text);
}

void UnattendedMessageBoxes::warning(QWidget*, const QString& text)
{
    report(text);
}

bool UnattendedMessageBoxes::question(QWidget*, const QString& text)
{
    report(text);
    return false;
}

void UnattendedMessageBoxes::report(const QString& text) const
{
    const QString line = TraceLog::oneLine(text);
    m_trace.trace(1, line);
    // Unbuffered on purpose: a script that kills a hanging run still gets every line written so far.
    std::fprintf(stderr, "Corvellan: %s\n", line.toLocal8Bit().constData());
}

} // namespace corvellan
