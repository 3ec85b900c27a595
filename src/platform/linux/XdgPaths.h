#pragma once

#include <QString>

namespace corvellan {

/// The user's configuration folder: $XDG_CONFIG_HOME, or ~/.config when it is unset or not absolute.
QString xdgConfigHome();

} // namespace corvellan
