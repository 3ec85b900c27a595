#pragma once

#include <QString>

namespace corvellan {

/// The folder of the files the program ships (template catalogue, translations, help): the program's
/// own folder in a build tree, the system's data folder for a program installed in the system's program
/// folder. A build-tree program never picks up the files of an installed (maybe older) version.
QString shippedFilesFolder(const QString& programDirectory);

} // namespace corvellan
