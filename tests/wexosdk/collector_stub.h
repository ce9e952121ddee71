#pragma once
// A stand-in collection service on a free 127.0.0.1 port: answers every POST with the status
// and body set for its path (200 and "" by default) and remembers what arrived.

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace wexo_test {

class CollectorStub {
 public:
  struct Received {
    std::string path;
    std::string body;
    httplib::Headers headers;
  };
  struct Reply {
    int status = 200;
    std::string body;
  };

  CollectorStub() {
    std::signal(SIGPIPE, SIG_IGN);
    // One request per connection: a kept-alive client connection would hold up stop().
    server_.set_keep_alive_max_count(1);
    server_.Post(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      received_.push_back({req.path, req.body, req.headers});
      const auto it = answers_.find(req.path);
      const Reply answer = it == answers_.end() ? Reply{} : it->second;
      res.status = answer.status;
      res.set_content(answer.body, "application/json");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~CollectorStub() {
    server_.stop();
    thread_.join();
  }
  CollectorStub(const CollectorStub&) = delete;
  CollectorStub& operator=(const CollectorStub&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  void Answer(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    answers_[path] = {status, std::move(body)};
  }
  std::vector<Received> ReceivedSoFar() const {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> answers_;
  std::vector<Received> received_;
};

}  // namespace wexo_test
