// Posts through the real client to a server that shares no code with ours (Python's http.server
// and hmac modules) and lets that server judge the headers and the signature.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <string>

#include "engine/net/hmac.h"
#include "engine/net/http_client.h"

// POSIX leaves this declaration to the program. It hands the test's own environment on to the
// child.
extern char** environ;

namespace {

using engine::net::HttpClient;
using engine::net::HttpResult;

constexpr const char* kSecret = "test-secret-\xC3\xBC";  // not ASCII on purpose: the key is UTF-8 bytes
constexpr const char* kAppId = "com.boltdrift.game";

// The Python server as a child process; killed and reaped on destruction.
class PythonServer {
 public:
  PythonServer() {
    int fds[2];
    // Close-on-exec keeps the original descriptors out of the child, which is left with only the
    // copy placed on its stdout. Once the parent closes its write end, the child's exit shows up
    // as end of file instead of a read that never returns.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    readFd_ = fds[0];
    const std::string script = std::string(BOLT_SOURCE_DIR) + "/tests/engine/net/signature_check_server.py";
    // The spawn call takes pointers to mutable characters, so these are named strings whose
    // storage lasts until it returns.
    std::string python = "python3", secret = kSecret, appId = kAppId;
    char* argv[] = {python.data(), const_cast<char*>(script.c_str()), secret.data(), appId.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // The pid is unspecified after a failed spawn. Resetting it keeps the destructor from
    // signalling an unrelated process.
    if (posix_spawnp(&pid_, "python3", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (pid_ > 0) port_ = ReadPort(std::chrono::seconds(15));
  }

  ~PythonServer() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      // Waiting after the signal collects the exit status, so no zombie process remains.
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (readFd_ >= 0) ::close(readFd_);
  }

  // A copy would signal the same child and close the same descriptor a second time.
  PythonServer(const PythonServer&) = delete;
  PythonServer& operator=(const PythonServer&) = delete;

  std::optional<int> Port() const { return port_; }

 private:
  // Reads the "PORT <n>" line the server prints once it listens; bounded by `timeout`.
  std::optional<int> ReadPort(std::chrono::milliseconds timeout) {
    // One fixed deadline on a monotonic clock bounds the whole read, however many pieces the line
    // arrives in.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string line;
    while (line.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{readFd_, POLLIN, 0};
      // A timeout or an interrupted call goes back to the loop head, which works out the remaining
      // time again and gives up once none is left.
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[64];
      const ssize_t n = ::read(readFd_, buffer, sizeof(buffer));
      if (n <= 0) return std::nullopt;  // the child died before listening
      // A pipe may deliver the line in parts, such as "PORT 80" and then "81\n", so input is
      // gathered until a newline shows up.
      line.append(buffer, static_cast<size_t>(n));
    }
    if (line.rfind("PORT ", 0) != 0) return std::nullopt;
    // For "PORT 8081\n" the text from index 5 is "8081\n", and stoi stops at the newline.
    return std::stoi(line.substr(5));
  }

  pid_t pid_ = -1;
  int readFd_ = -1;
  std::optional<int> port_;
};

std::string Upper(std::string s) {
  // Taking the character as unsigned matters because std::toupper is undefined for negative values
  // other than EOF.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

TEST(SignatureCheck, IndependentServerAcceptsOnlyTheExactSignature) {
  PythonServer python;
  ASSERT_TRUE(python.Port().has_value()) << "the Python server did not start";
  const std::string url = "http://127.0.0.1:" + std::to_string(*python.Port()) + "/v2/data/event";

  const std::string body = R"({"platform":"android","type":"level_start","lang":"DE","level":"Stufe ü","custom_data":"{\"a\": \"\u00fc\"}"})";
  const std::string reserialised = nlohmann::json::parse(body).dump(2);
  const std::string good = engine::crypto::HmacSha256Hex(kSecret, body);

  struct Case {
    const char* what;
    std::string signature;
    std::string appId;
    bool accepted;
  };
  const Case cases[] = {
      {"lower-case hex over the exact body", good, kAppId, true},
      {"upper-case hex", Upper(good), kAppId, false},
      {"signature over a re-serialised copy", engine::crypto::HmacSha256Hex(kSecret, reserialised), kAppId, false},
      {"other secret", engine::crypto::HmacSha256Hex("boltdrift-dev-secret", body), kAppId, false},
      {"other application id", good, "com.other.game", false},
  };

  HttpClient client;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto request = client.Post(
        url, body, {{"Content-Type", "application/json"}, {"x-authorization", c.signature}, {"x-app-id", c.appId}});
    ASSERT_TRUE(client.WaitForAll(10000));
    EXPECT_EQ(request->Result(), c.accepted ? HttpResult::Success : HttpResult::ProtocolError) << request->Error();
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object check below and prints the raw body.
    const auto verdict = nlohmann::json::parse(request->Body(), nullptr, false);
    ASSERT_TRUE(verdict.is_object()) << request->Body();
    // The fallback is the opposite of the expected verdict, so an answer without "ok" fails in
    // both directions.
    EXPECT_EQ(verdict.value("ok", !c.accepted), c.accepted);
    EXPECT_EQ(verdict.value("content_type_ok", false), true);
    // Counts bytes, not characters: the ü in the body takes two.
    EXPECT_EQ(verdict.value("body_length", -1), static_cast<int>(body.size()));
    EXPECT_EQ(verdict.value("path", ""), "/v2/data/event");
    // JSON arrays compare element by element, so the header order matters here as well as their
    // presence.
    EXPECT_EQ(verdict["order"], nlohmann::json({"content-type", "x-authorization", "x-app-id"}));
  }
}

}  // namespace
