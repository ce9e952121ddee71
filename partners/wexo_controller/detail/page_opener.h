#pragma once
// Opens a web address with the desktop's opener (xdg-open), without a shell. No compatibility
// promise.

#include <sys/types.h>

#include <string>
#include <vector>

namespace partners::wexo_controller::detail {

class PageOpener {
 public:
  PageOpener() = default;
  /// Collects the openers that have finished; ones still running are left to the system.
  ~PageOpener();
  PageOpener(const PageOpener&) = delete;
  PageOpener& operator=(const PageOpener&) = delete;

  /// Starts "xdg-open <url>" with the address as one argument and stdin from /dev/null; never
  /// waits for it. False (logged) when it cannot be started.
  bool Open(const std::string& url);

 private:
  void Reap();
  std::vector<pid_t> children_;  // started and not yet collected
};

}  // namespace partners::wexo_controller::detail
