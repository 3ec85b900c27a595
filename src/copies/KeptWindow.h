#pragma once

#include <QtGlobal>

namespace corvellan {

struct Task;

/// W, the window of copy numbers a task keeps: Nro_full, or Nro_full × (Ciclo_full + 1) for an
/// incremental task. Texts that are no number count as 0.
qint64 keptWindow(const Task& task);

} // namespace corvellan
