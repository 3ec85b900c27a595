#pragma once

#include <QString>

namespace corvellan {

/// EliminarZipTemporales: deletes the files directly in `folder` (not in its subfolders) whose names
/// match "*.z*" without regard to case: the previous run's archive and its numbered volumes. Failures to
/// delete are ignored. Returns how many files were deleted.
int EliminarZipTemporales(const QString& folder);

/// Deletes one archive and its numbered volumes (its name less the extension, ".", the extension's first
/// letter in either case and a number), and nothing else: a file such as "hist.z2024_backup.sql" beside
/// it is somebody's data. Returns how many files were deleted.
int EliminarArchivoYVolumenes(const QString& archivePath);

} // namespace corvellan
