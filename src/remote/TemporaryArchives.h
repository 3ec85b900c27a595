#pragma once

#include <QString>

namespace corvellan {

/// EliminarZipTemporales: deletes the files directly in `folder` (not in its subfolders) whose names
/// match "*.z*" without regard to case: the previous run's archive and its numbered volumes. Failures to
/// delete are ignored. Returns how many files were deleted.
int EliminarZipTemporales(const QString& folder);

} // namespace corvellan
