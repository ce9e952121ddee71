/*
 * Starts xdg-open for an address and later collects the finished child processes. Open records
 * each started pid, and Reap, run at the next Open and on destruction, drops those that have ended
 * so they do not stay behind as zombies.
 */
#include "partners/wexo_controller/detail/page_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace partners::wexo_controller::detail {

PageOpener::~PageOpener() { Reap(); }

// waitpid with WNOHANG gives 0 for a running child, which is kept; a pid (ended) or -1 (nothing to
// wait for) removes the entry.
void PageOpener::Reap() {
  // Never blocks: an opener that is still running (a slow browser start) stays uncollected.
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
                  children_.end());
}

bool PageOpener::Open(const std::string& url) {
  Reap();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int failed = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number instead of setting errno, hence strerror(failed) below.
  if (failed != 0) {
    engine::Log::Error(std::string("OpenWebPage: could not start xdg-open: ") + std::strerror(failed));
    return false;
  }
  children_.push_back(pid);
  return true;
}

}  // namespace partners::wexo_controller::detail
