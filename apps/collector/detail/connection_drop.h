#pragma once
// Internal: closing a server connection from inside a cpp-httplib handler. No compatibility promise.

namespace collector::detail {

/// Shuts down (both directions) the socket of this process whose local port is `localPort` and
/// whose peer port is `peerPort`, so the client sees the connection closed with no answer.
/// cpp-httplib 0.11 gives handlers no access to their socket, hence the search of /proc/self/fd.
/// False when no such socket was found.
bool ShutdownConnection(int localPort, int peerPort);

}  // namespace collector::detail
