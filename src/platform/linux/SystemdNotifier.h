#pragma once

#include <QByteArray>

namespace corvellan {

/// Tells systemd about the service's state (sd_notify) through the socket it names in $NOTIFY_SOCKET;
/// does nothing when systemd does not listen.
namespace SystemdNotifier {

/// Sends state lines such as "READY=1" or "STOPPING=1"; true when the message went out.
bool notify(const QByteArray& state);

} // namespace SystemdNotifier
} // namespace corvellan
