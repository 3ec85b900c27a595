#pragma once

namespace corvellan::test {

/// A TCP port on 127.0.0.1 that nothing listened on a moment ago: bound to port 0, read back and
/// released. Private servers start on it; a client test uses it as a port nobody answers on.
int freePort();

/// Binds `socket` to 127.0.0.1 and a port the system picks; that port, or 0 when binding failed.
int bindToFreePort(int socket);

} // namespace corvellan::test
