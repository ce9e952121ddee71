/*
 * Walks this process's open descriptors, asks the kernel for both endpoints of each socket, and
 * shuts down the first one whose two ports match.
 */
#include "apps/collector/detail/connection_drop.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

namespace collector::detail {

namespace {

// Ports are stored in network byte order, hence ntohs. Other families, such as Unix sockets, give
// -1, which no real port equals.
int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

}  // namespace

bool ShutdownConnection(int localPort, int peerPort) {
  std::error_code ec;
  // With the error_code, a directory that cannot be opened gives an empty walk, and so false,
  // instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    const std::string name = entry.path().filename().string();
    int fd = -1;
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localLength = sizeof(local), peerLength = sizeof(peer);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) continue;
    // A listening socket has the same local port but no peer, so it fails here and is skipped.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) continue;
    if (PortOf(local) == localPort && PortOf(peer) == peerPort) {
      // shutdown, not close: the fd still belongs to cpp-httplib, which closes it afterwards.
      return ::shutdown(fd, SHUT_RDWR) == 0;
    }
  }
  return false;
}

}  // namespace collector::detail
