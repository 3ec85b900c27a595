#pragma once

namespace corvellan::test {

/// A TCP port on 127.0.0.1 that nothing listened on a moment ago: bound to port 0, read back and
/// released. Private servers start on it; a client test uses it as a port nobody answers on.
int freePort();

} // namespace corvellan::test
