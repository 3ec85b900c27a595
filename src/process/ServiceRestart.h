#pragma once

#include <QString>

namespace corvellan {

struct Platform;

inline const QString ServiceName = QStringLiteral("FServicioBKP");
inline const QString ServiceDisplayName = QStringLiteral("Corvellan");

/// ReiniciarServicio: stops the service program, waits up to 20 seconds for its process to end, and
/// starts it again whatever came of the stop. Does nothing when the service cannot be controlled.
void ReiniciarServicio(Platform& platform);

} // namespace corvellan
