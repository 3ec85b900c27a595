#pragma once

#include <QString>

#include <functional>

namespace corvellan {

class SqliteDatabase;

namespace CatalogueCopy {

/// CopiarCatalogo: the copy "Corvellan.bak" made when a program ends. It is made only when the other
/// program is not running and at least one task exists. The new copy is written beside the old one and
/// then takes its name, so a failed copy never leaves a damaged or missing copy behind.
/// detailTrace receives "Backup SQLite3 OK!." (the caller writes it at trace level 5 or more).
/// True when a copy was written.
bool CopiarCatalogo(SqliteDatabase& db, const QString& workingDirectory, bool otherProgramRunning,
                    const std::function<void(const QString&)>& detailTrace);

} // namespace CatalogueCopy
} // namespace corvellan
