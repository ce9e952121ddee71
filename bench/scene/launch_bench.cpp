// Launch of the real game executable on the real clock, headless, to its first level frame.
// Each run starts `boltdrift`, timestamps every log line as it arrives on the pipe, and stops the
// game once the level scene is built. Each repetition launches twice on one fresh data folder:
// the first launch (which creates the preferences, device id and queue files) is reported as
// first_launch_ms; the figures below are the second, the launch a player makes every day
// (real milliseconds, medians over the repetitions):
//   launch_ms       process start to the level built (the frame that first holds and draws it)
//   to_frame1_ms    process start to the first frame's first line (engine and start scene set up)
//   beyond_ms       request of the level (the frame the start-up routine's waits end on) to the
//                   level built: the target is <= 30 ms
//   build_frames    frames from the request to the build (the scene flow waits one frame itself)
//   over_waits_ms   launch_ms less the time the start-up waits take on an ideal 60 fps clock
//                   started at launch (the request frame's start): what launch, set-up and the
//                   load add to the waits, start-up set-up included
// The analytics service address is a closed port on this machine, so its requests fail at once.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The frame number of a log line "[ frame  time] ...", or -1.
long FrameOf(const std::string& line) {
  if (line.size() < 2 || line[0] != '[') return -1;
  char* end = nullptr;
  long f = std::strtol(line.c_str() + 1, &end, 10);
  return end && end != line.c_str() + 1 ? f : -1;
}

struct Run {
  double launchMs = 0, toFrame1Ms = 0, beyondMs = 0, overWaitsMs = 0;
  long buildFrames = 0;
  std::string error;
};

Run LaunchOnce(const std::string& dataDir) {
  Run run;
  std::vector<std::string> args = {BOLTDRIFT_EXE, "--headless", "--seconds", "6", "--data-dir", dataDir,
                                   "--assets", BOLT_ASSETS_DIR, "--collector", "http://127.0.0.1:9"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int fds[2];
  if (pipe(fds) != 0) return {.error = "no pipe"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return {.error = "cannot start " + std::string(BOLTDRIFT_EXE)};
  }

  std::optional<Clock::time_point> frame1, request, built;
  long requestFrame = -1, builtFrame = -1;
  std::string levelScene, pending;
  char buf[4096];
  const Clock::time_point giveUp = start + std::chrono::seconds(10);
  while (!built && Clock::now() < giveUp) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    const Clock::time_point now = Clock::now();
    pending.append(buf, static_cast<size_t>(n));
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      const long frame = FrameOf(line);
      if (!frame1 && frame >= 1) frame1 = now;
      const std::string loading = "GameManager: loading level ";
      if (size_t at = line.find(loading); at != std::string::npos && !request) {
        request = now;
        requestFrame = frame;
        levelScene = line.substr(line.rfind(' ') + 1);
      }
      if (request && line.find("Scene loaded: " + levelScene) != std::string::npos) {
        built = now;
        builtFrame = frame;
      }
    }
  }
  kill(pid, SIGTERM);
  // Drain so that the game's quit is never blocked on a full pipe.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  int status = 0;
  for (int i = 0; i < 500 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    while (read(fds[0], buf, sizeof buf) > 0) {
    }
    usleep(10000);
  }
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(fds[0]);
  if (!built || !frame1) return {.error = "the level scene was not built within 10 s"};
  run.launchMs = Ms(*built - start);
  run.toFrame1Ms = Ms(*frame1 - start);
  run.beyondMs = Ms(*built - *request);
  run.buildFrames = builtFrame - requestFrame;
  // Frame 1 starts at 0 on the ideal clock; frame n at (n - 1) periods.
  run.overWaitsMs = run.launchMs - static_cast<double>(requestFrame - 1) * 1000.0 / 60.0;
  return run;
}

void BM_LaunchToFirstLevelFrame(benchmark::State& state) {
  Run first, last;
  for (auto _ : state) {
    bolt_test::TempFolder data("bolt-launch-bench-");
    first = LaunchOnce(data.Path().string());
    if (first.error.empty()) last = LaunchOnce(data.Path().string());
    const std::string& error = first.error.empty() ? last.error : first.error;
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    state.SetIterationTime(last.launchMs / 1000.0);
  }
  state.counters["first_launch_ms"] = first.launchMs;
  // One run per repetition: the counters are that run's, and the summary takes their medians.
  state.counters["launch_ms"] = last.launchMs;
  state.counters["to_frame1_ms"] = last.toFrame1Ms;
  state.counters["beyond_ms"] = last.beyondMs;
  state.counters["build_frames"] = static_cast<double>(last.buildFrames);
  state.counters["over_waits_ms"] = last.overWaitsMs;
  state.SetLabel("real clock, headless; target: level built <= 30 ms after the start-up waits request it");
}
BENCHMARK(BM_LaunchToFirstLevelFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
