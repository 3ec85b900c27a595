#pragma once

#include "process/WorkProgress.h"

#include <QString>

namespace corvellan::WorkProgressText {

/// A byte count in the largest unit (B, KB, MB, GB, TB of 1024) that still shows at least 10 of it,
/// rounded to a whole number: "512 B", "3072 KB", "12 MB".
QString size(qint64 bytes);
/// The phase's line: "12 MB de 40 MB - 5 MB/s", the speed only once it is known.
QString phaseLine(const WorkProgress& progress);
/// The overall bar's text: its percent, and the time left once it is known ("45% - quedan 00:01:05").
QString overallFormat(const WorkProgress& progress);

} // namespace corvellan::WorkProgressText
