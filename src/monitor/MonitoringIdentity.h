#pragma once

#include <QString>
#include <QStringList>

namespace corvellan {

class Registry;

/// The identifiers a report carries so the monitoring server tells installations and computers apart.
namespace MonitoringIdentity {

/// I: a random identifier made on first use and kept in HKLM; empty when it cannot be kept, because an
/// identifier that changes with every report would split one task into many at the server.
QString installationId(Registry& hklm);

/// H: a digest of the first readable machine identifier file, so the raw value never leaves the computer;
/// empty when none can be read.
QString computerId(const QStringList& machineIdFiles = {QStringLiteral("/etc/machine-id"),
                                                        QStringLiteral("/var/lib/dbus/machine-id")});

} // namespace MonitoringIdentity
} // namespace corvellan
