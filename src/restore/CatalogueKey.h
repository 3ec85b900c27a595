#pragma once

#include "restore/HistoryCopy.h"

#include <QString>

#include <optional>

namespace corvellan {

class CredentialKeys;
class RestoreCatalogue;
class RestoreSet;

/// The key that opens `set`, found through the catalogue: the task of `copy` when the history places the
/// archive, else each task whose Filename is the archive's name. Every candidate is checked against the
/// archive itself, so a wrong key is never handed on. Nothing when no candidate opens it: the program
/// then asks the user.
std::optional<QString> catalogueKeyFor(const RestoreSet& set, const RestoreCatalogue& catalogue,
                                       const std::optional<HistoryCopy>& copy, const CredentialKeys& keys);

} // namespace corvellan
