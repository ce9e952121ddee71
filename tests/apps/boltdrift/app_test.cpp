// The game executable as a user runs it: options, exit statuses, quitting on signals.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Exit status and captured text of one command. The status is -1 when there is no exit status to
// report: the pipe could not be opened, or the shell did not exit normally.
struct RunResult {
  int status;
  std::string output;
};

// Runs a shell command line with stderr joined to stdout.
RunResult RunCommand(const std::string& line) {
  // popen captures stdout only, so without the redirection the checks on error messages would have
  // nothing to search. Placed at the end, it applies to the last command of the line.
  std::string cmd = line + " 2>&1";
  RunResult r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  // pclose waits for the command and returns a wait status, not the exit code: exit status 2
  // arrives as 512 on Linux and WEXITSTATUS takes the 2 out of it. The output is read to its end
  // first, so the command is not cut off while still writing.
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

RunResult RunGame(const std::string& args) { return RunCommand(std::string(BOLTDRIFT_EXE) + " " + args); }

// Gives an empty folder whose name holds the process id, so test processes running side by side do
// not share one. A second call with the same name in one process wipes the first folder. The
// caller removes it when done.
std::string TempDir(const std::string& name) {
  auto p = std::filesystem::temp_directory_path() / ("bolt-app-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string();
}

}  // namespace

TEST(GameExecutable, ExitStatuses) {
  std::string data = TempDir("status");
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  // Each case pairs the expected status with a text the output must contain. Half a virtual second
  // ends after 30 frames because the virtual clock advances 1/60 s per frame: 0.5 × 60 = 30.
  const Case cases[] = {
      {"--help", 0, "--virtual-time"},
      {"--headless --virtual-time --frames 3", 0, "Quit after 3 frames"},
      {"--headless --virtual-time --seconds 0.5", 0, "Quit after 30 frames"},
      {"--headless --scene NoSuchScene --frames 1", 2, "unknown scene 'NoSuchScene'"},
      {"--frames -4", 2, "--frames"},
      {"--no-such-option", 2, "see --help"},
      {"--headless --collector file:///etc/passwd", 2, "--collector: expected an http:// or https:// address"},
      {"--headless --consent maybe", 2, "--consent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RunResult r = RunGame(std::string(c.args) + " --data-dir " + data);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  std::filesystem::remove_all(data);
}

TEST(GameExecutable, BrokenStartSceneIsOneLineAndStatusTwo) {
  std::string dir = TempDir("broken");
  std::filesystem::create_directories(dir + "/assets/scenes");
  FILE* f = fopen((dir + "/assets/scenes/Broken.json").c_str(), "w");
  // The text stops in the middle of an object, so the failure comes from the JSON parser and not
  // from a missing scene or field.
  fputs("{ \"objects\": [ { \"name\": ", f);
  fclose(f);
  RunResult r = RunGame("--headless --assets " + dir + "/assets --scene Broken --data-dir " + dir + "/data");
  EXPECT_EQ(r.status, 2);
  // stderr is joined in, so one newline in total means that nothing but the single error line was
  // printed on either stream.
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_NE(r.output.find("Broken.json: not valid JSON"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(GameExecutable, QuitsCleanlyOnSigtermSighupAndSigint) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    std::string data = TempDir("signal");
    std::string log = data + "/run.log";
    // Forked directly instead of going through RunGame, because the test needs the game's own
    // process id to signal it while it runs.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      execl(BOLTDRIFT_EXE, BOLTDRIFT_EXE, "--headless", "--data-dir", data.c_str(), "--log-file", log.c_str(),
            static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit leaves without running the exit handlers or flushing
      // the stdio buffers copied from the test process, and 127 then fails the status check in the
      // parent.
      _exit(127);
    }
    // Wait (bounded) until the game has loaded its scene, then ask it to stop.
    for (int i = 0; i < 200; ++i) {
      // 200 tries of 25 ms wait about 5 seconds at most. Existence is tested first because
      // file_size throws for a missing file.
      if (std::filesystem::exists(log) && std::filesystem::file_size(log) > 0) break;
      usleep(25 * 1000);
    }
    kill(pid, sig);
    int st = 0;
    // The log is read only after this returns, when the game has ended and written its last line.
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st)) << "ended by a signal instead of the quit path";
    EXPECT_EQ(WEXITSTATUS(st), 0);
    FILE* f = fopen(log.c_str(), "r");
    ASSERT_NE(f, nullptr);
    std::string text;
    char buf[512];
    while (fgets(buf, sizeof buf, f)) text += buf;
    fclose(f);
    EXPECT_NE(text.find("Quit after"), std::string::npos) << text;
    std::filesystem::remove_all(data);
  }
}

// The window takes the size asked for: the saved frame has exactly that many pixels.
TEST(GameExecutable, WindowSizeOptionSizesTheWindow) {
  std::string data = TempDir("window-size");
  const std::string shot = data + "/shot.png";
  RunResult r = RunGame("--virtual-time --frames 3 --window-size 300x650 --screenshot " + shot + " --data-dir " + data);
  // Has to come before the skip below: a missing module also prints "No window", so the skip would
  // otherwise hide a broken build as a machine without a display.
  ASSERT_EQ(r.output.find("libboltdrift_window.so"), std::string::npos) << "the window module must load: " << r.output;
  if (r.output.find("No window") != std::string::npos) GTEST_SKIP() << "no GL window here: " << r.output;
  ASSERT_EQ(r.status, 0) << r.output;
  FILE* f = fopen(shot.c_str(), "rb");
  ASSERT_NE(f, nullptr) << r.output;
  // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // 4 each for width and height.
  unsigned char header[24] = {};
  const size_t got = fread(header, 1, sizeof header, f);
  fclose(f);
  ASSERT_EQ(got, sizeof header);
  // The PNG header chunk holds width and height, big-endian, at bytes 16 and 20.
  auto be32 = [&](int at) {
    // Each byte is widened to 32 unsigned bits before shifting, so a high first byte cannot
    // overflow a signed int. Width 300 is stored as 0, 0, 1, 44: 1 × 256 + 44.
    return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
           uint32_t{header[at + 3]};
  };
  EXPECT_EQ(be32(16), 300u);
  EXPECT_EQ(be32(20), 650u);
  std::filesystem::remove_all(data);
}

// A headless run never loads the window module, SDL or the GL libraries (the dynamic loader's
// own record of the files it opens says so); without its module a windowed run goes on headless.
TEST(GameExecutable, WindowLibrariesLoadOnlyForAWindow) {
  std::string data = TempDir("window-libs");
  // LD_DEBUG=files makes the glibc loader write its trace to stderr, which RunCommand joins to the
  // output searched below.
  RunResult traced =
      RunCommand("LD_DEBUG=files " + std::string(BOLTDRIFT_EXE) + " --headless --virtual-time --frames 3 --data-dir " + data);
  ASSERT_EQ(traced.status, 0) << traced.output;
  // Proves that the trace was produced at all; with no trace, the searches for absent libraries
  // would pass without testing anything.
  ASSERT_NE(traced.output.find("file=libc.so.6"), std::string::npos) << "no loader trace: " << traced.output.substr(0, 400);
  for (const char* library : {"libboltdrift_window", "libSDL2", "libGLX", "libOpenGL"})
    EXPECT_EQ(traced.output.find(library), std::string::npos) << library << " loaded by a headless run";

  // The executable alone in a folder: asked for a window, it says why there is none and runs.
  const std::filesystem::path lone = std::filesystem::path(data) / "lone" / "boltdrift";
  std::filesystem::create_directories(lone.parent_path());
  std::filesystem::copy_file(BOLTDRIFT_EXE, lone);
  RunResult windowless = RunCommand("SDL_VIDEODRIVER=offscreen " + lone.string() + " --virtual-time --frames 3 --data-dir " + data);
  EXPECT_EQ(windowless.status, 0) << windowless.output;
  EXPECT_NE(windowless.output.find("No window, running headless: cannot load"), std::string::npos) << windowless.output;
  EXPECT_NE(windowless.output.find("libboltdrift_window.so"), std::string::npos) << windowless.output;
  // The full frame count shows that the run went on after the module failed to load, and did not
  // merely exit with status 0.
  EXPECT_NE(windowless.output.find("Quit after 3 frames"), std::string::npos) << windowless.output;
  std::filesystem::remove_all(data);
}
