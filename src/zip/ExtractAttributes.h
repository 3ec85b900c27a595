#pragma once

#include "zip/ExtractItem.h"

#include <cstdint>
#include <string>

namespace corvellan::zip {

/// Owner, mode and time as extraction applies them, always through a descriptor or a name in an open
/// folder, never through a path that could pass a symbolic link.
namespace extract {

bool runningAsRoot();
/// The permission bits of `mode` that are restored. Set-user-ID and set-group-ID survive only for root,
/// who restores the owner as well: for anyone else they would make the archive's program run as the
/// person extracting it.
std::uint32_t permittedMode(std::uint32_t mode);
/// "what: strerror(errno)".
std::string systemError(const std::string& what);
bool setError(std::string* error, const std::string& text);

/// Owner (root only), then mode, then modification time on an open file or folder.
bool applyToOpen(int fd, const ExtractItem& item, std::uint32_t defaultMode, std::string* error);
/// Owner (root only) and modification time of a symbolic link itself.
bool applyToLink(int folderFd, const std::string& name, const ExtractItem& item, std::string* error);
/// Gives `temporaryName` its final name; without `replace`, an existing final name is an error.
bool moveIntoPlace(int folderFd, const std::string& temporaryName, const std::string& finalName, bool replace,
                   std::string* error);

} // namespace extract

} // namespace corvellan::zip
