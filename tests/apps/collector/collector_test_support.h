#pragma once
// Shared fixtures of the collector tests: a temporary folder, a running in-process collector and
// signed posts.

#include <httplib.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/collector/server.h"
#include "apps/collector/store.h"
#include "engine/net/hmac.h"

namespace test {

inline constexpr const char* kSecret = "collector-test-secret";

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "collector-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The three headers the game sends, signed with `secret`.
inline httplib::Headers SignedHeaders(const std::string& body, const std::string& secret = kSecret,
                                      const std::string& appId = std::string(collector::kDefaultAppId)) {
  return {{"x-authorization", engine::crypto::HmacSha256Hex(secret, body)}, {"x-app-id", appId}};
}

/// A collector over a fresh database in a temporary folder, listening on a free port.
class RunningCollector {
 public:
  explicit RunningCollector(collector::ServerOptions options = {}) {
    if (options.secret.empty()) options.secret = kSecret;
    store_ = std::make_unique<collector::Store>(folder_.Path() / "collector.db");
    server_ = std::make_unique<collector::Server>(std::move(options), *store_);
    started_ = server_->Start(0);
  }
  ~RunningCollector() { server_->Stop(); }

  bool Started() const { return started_; }
  int Port() const { return server_->Port(); }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(Port()); }
  collector::Store& Store() { return *store_; }
  collector::Server& Server() { return *server_; }
  std::filesystem::path DatabasePath() const { return folder_.Path() / "collector.db"; }

  /// A POST with exactly `body` and `headers`; the result is empty when no answer came.
  httplib::Result Post(const std::string& path, const std::string& body, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(10, 0);
    return client.Post(path.c_str(), headers, body, "application/json");
  }

  /// A correctly signed POST.
  httplib::Result PostSigned(const std::string& path, const std::string& body) {
    return Post(path, body, SignedHeaders(body));
  }

 private:
  TempFolder folder_;
  std::unique_ptr<collector::Store> store_;
  std::unique_ptr<collector::Server> server_;
  bool started_ = false;
};

}  // namespace test
