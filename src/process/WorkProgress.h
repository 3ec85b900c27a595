#pragma once

#include <QString>
#include <QtGlobal>

namespace corvellan {

/// How far a run's work is in bytes: the file at hand, its phase (archiving, delivery, upload) and the
/// whole run. A plain value, so it can be handed to another thread as it is.
struct WorkProgress
{
    /// The file being worked on, as shown to the user; empty between files.
    QString file;
    qint64 phaseDone = 0;
    qint64 phaseTotal = 0;
    /// The run's bytes over all its phases; the total of phases not begun yet is an estimate.
    qint64 runDone = 0;
    qint64 runTotal = 0;
    /// 0 while not known.
    qint64 bytesPerSecond = 0;
    /// Time left of the whole run; -1 while not known.
    qint64 secondsLeft = -1;
};

} // namespace corvellan
