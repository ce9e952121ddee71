/*
 * Drives the HTTP client against an in-process server and checks what a request reports about its
 * result, status, body and error. Post returns a handle that is still unfinished, and polling or
 * waiting on the client is what completes it and runs its callback. The tests cover the result for
 * each kind of outcome, limits on time and response size, callbacks that throw or post again, and
 * destruction with requests still pending. Tests on the fixture get a fresh server each, while the
 * transport tests need none.
 */
#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/engine/net/test_server.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpClientOptions;
using engine::net::HttpHeader;
using engine::net::HttpRequest;
using engine::net::HttpResult;

// Upper bound in milliseconds for waits that are expected to finish.
constexpr int kWaitMs = 10000;

// A port on 127.0.0.1 that nobody listens on: bound once by the kernel's choice, then released.
int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t length = sizeof(addr);
  // Stays -1 if binding or reading the address back fails, which the caller catches by requiring a
  // port above 0.
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  // Nothing reserves the port once the socket is closed, so callers should use it right away.
  return port;
}

class HttpClientTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against a server
  // that did not come up.
  void SetUp() override { ASSERT_TRUE(server.Running()); }
  // As a fixture member it outlives clients local to a test body, and its record of seen requests
  // starts empty for each test.
  test::TestServer server;
};

TEST(HttpResultNames, AreTheEnumeratorNames) {
  const std::pair<HttpResult, std::string> cases[] = {
      {HttpResult::InProgress, "InProgress"},
      {HttpResult::Success, "Success"},
      {HttpResult::ConnectionError, "ConnectionError"},
      {HttpResult::ProtocolError, "ProtocolError"},
      {HttpResult::DataProcessingError, "DataProcessingError"},
  };
  for (const auto& [value, name] : cases) EXPECT_EQ(engine::net::ToString(value), name);
}

TEST_F(HttpClientTest, PostsExactBodyAndHeadersAndReadsTheAnswer) {
  HttpClient client;
  // Mixes UTF-8 bytes with a zero byte, so treating the body as a C string would lose "tail". The
  // zero is added as its own one-character string because a literal converted to std::string stops
  // at the first zero.
  const std::string body = std::string("{\"text\":\"gr\xC3\xBC\xC3\x9F\"}") + std::string(1, '\0') + "tail";
  int calls = 0;
  auto request = client.Post(server.Url("/echo"), body,
                             {{"Content-Type", "application/json"}, {"x-authorization", "abc123"}, {"x-app-id", "com.x"}},
                             [&](const HttpRequest& done) {
                               ++calls;
                               EXPECT_TRUE(done.IsDone());
                             });
  ASSERT_NE(request, nullptr);
  // No poll has happened since Post, so the request must still be pending here, however fast the
  // server is.
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Result(), HttpResult::InProgress);
  EXPECT_EQ(request->Url(), server.Url("/echo"));
  EXPECT_EQ(client.InFlight(), 1u);

  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(client.InFlight(), 0u);
  EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
  EXPECT_EQ(request->Status(), 200);
  EXPECT_TRUE(request->Error().empty());
  EXPECT_EQ(request->Body(), "echo:" + body);

  const auto seen = server.LastSeen();
  EXPECT_EQ(seen.body, body);
  // Returns a marker for a missing header, which keeps it distinct from one sent with an empty
  // value.
  auto header = [&](const char* name) {
    auto found = seen.headers.find(name);
    return found == seen.headers.end() ? std::string("<absent>") : found->second;
  };
  EXPECT_EQ(header("Content-Type"), "application/json");
  EXPECT_EQ(header("x-authorization"), "abc123");
  EXPECT_EQ(header("x-app-id"), "com.x");
  // With "Expect: 100-continue" a client may hold the body back until the server sends an interim
  // answer, so the header must not be sent.
  EXPECT_EQ(header("Expect"), "<absent>");

  client.Poll();  // a finished request's callback never runs twice
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, EmptyBodyIsSent) {
  HttpClient client;
  auto request = client.Post(server.Url("/echo"), "", {{"x-app-id", "a"}});
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(request->Result(), HttpResult::Success) << request->Error();
  EXPECT_EQ(request->Body(), "echo:");
  const auto seen = server.LastSeen();
  // The count shows that the empty post reached the server, and did so once.
  EXPECT_EQ(seen.count, 1);
  EXPECT_EQ(seen.body, "");
}

// The boundary lies between 399 and 400. A 302 counts as success and keeps its own status; the
// test server sends no Location header with it.
TEST_F(HttpClientTest, StatusDecidesBetweenSuccessAndProtocolError) {
  const std::pair<int, HttpResult> cases[] = {
      {200, HttpResult::Success},       {201, HttpResult::Success},       {302, HttpResult::Success},
      {399, HttpResult::Success},       {400, HttpResult::ProtocolError}, {401, HttpResult::ProtocolError},
      {404, HttpResult::ProtocolError}, {500, HttpResult::ProtocolError}, {503, HttpResult::ProtocolError},
  };
  HttpClient client;
  // All nine requests are posted before the wait, so they are in flight together and each handle
  // must end up with its own status.
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const auto& [status, expected] : cases) {
    requests.push_back(client.Post(server.Url("/status/" + std::to_string(status)), "{}", {}));
  }
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  for (size_t i = 0; i < requests.size(); ++i) {
    const auto& [status, expected] = cases[i];
    SCOPED_TRACE(status);
    EXPECT_EQ(requests[i]->Result(), expected) << requests[i]->Error();
    EXPECT_EQ(requests[i]->Status(), status);
    EXPECT_EQ(requests[i]->Error().empty(), expected == HttpResult::Success);
  }
  // The answer text of a refused request stays readable.
  EXPECT_EQ(requests[6]->Body(), "status body");
}

TEST(HttpClientTransport, ConnectionRefusedIsAConnectionError) {
  const int port = UnusedPort();
  ASSERT_GT(port, 0);
  HttpClient client;
  auto request = client.Post("http://127.0.0.1:" + std::to_string(port) + "/v2/user", "{}", {});
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  // No response ever arrived, so there is no HTTP status to report and the value stays 0.
  EXPECT_EQ(request->Status(), 0);
  EXPECT_FALSE(request->Error().empty());
  EXPECT_TRUE(request->Body().empty());
}

TEST(HttpClientTransport, UnusableRequestsFinishAtTheNextPoll) {
  struct Case {
    const char* what;
    std::string url;
    std::vector<HttpHeader> headers;
  };
  const Case cases[] = {
      {"header value with a line break", "http://127.0.0.1:1/", {{"x-app-id", "a\r\nx-evil: 1"}}},
      {"header name with a colon", "http://127.0.0.1:1/", {{"x:y", "1"}}},
      {"empty header name", "http://127.0.0.1:1/", {{"", "1"}}},
      {"scheme other than http(s)", "file:///etc/passwd", {}},
      {"not an address", "::::", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh client for each case means the wait and the call count concern that one request.
    HttpClient client;
    int calls = 0;
    auto request = client.Post(c.url, "{}", c.headers, [&](const HttpRequest&) { ++calls; });
    // Even a request that cannot be sent is not failed inside Post. Callers can rely on the
    // callback running later, after they hold the returned handle.
    EXPECT_FALSE(request->IsDone());
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(client.WaitForAll(kWaitMs));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_FALSE(request->Error().empty());
  }
}

TEST_F(HttpClientTest, TotalTimeoutGivesConnectionError) {
  HttpClientOptions options;
  // Far below the 10 seconds for which the server may hold back the /slow answer, so the client's
  // limit is reached first.
  options.totalTimeoutMs = 200;
  HttpClient client(options);
  auto request = client.Post(server.Url("/slow"), "{}", {});
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

// The cap is inclusive: 1024 bytes pass and 1025 fail. The server writes chunked bodies in pieces
// of at most 1000 bytes, so 1025 arrives as 1000 plus 25 and the limit is crossed only in the
// second piece.
TEST_F(HttpClientTest, ResponseLongerThanTheCapIsADataProcessingError) {
  struct Case {
    std::string path;
    HttpResult expected;
  };
  // Both the announced length and a chunked answer of unknown length must be capped.
  const Case cases[] = {
      {"/big/0", HttpResult::Success},          {"/big/1024", HttpResult::Success},
      {"/big/1025", HttpResult::DataProcessingError}, {"/big/100000", HttpResult::DataProcessingError},
      {"/chunked/1024", HttpResult::Success},   {"/chunked/1025", HttpResult::DataProcessingError},
      {"/chunked/100000", HttpResult::DataProcessingError},
  };
  HttpClientOptions options;
  options.maxResponseBytes = 1024;
  HttpClient client(options);
  std::vector<std::shared_ptr<HttpRequest>> requests;
  for (const auto& c : cases) requests.push_back(client.Post(server.Url(c.path), "{}", {}));
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    EXPECT_EQ(requests[i]->Result(), cases[i].expected) << requests[i]->Error();
    if (cases[i].expected == HttpResult::Success) {
      // The expected size is the number after the last slash, so "/big/1024" must give 1024 bytes.
      EXPECT_EQ(requests[i]->Body().size(), std::stoul(cases[i].path.substr(cases[i].path.rfind('/') + 1)));
    } else {
      // A refused response leaves no partial body behind, and the error text names the cap.
      EXPECT_TRUE(requests[i]->Body().empty());
      EXPECT_NE(requests[i]->Error().find("1024"), std::string::npos) << requests[i]->Error();
    }
  }
}

TEST_F(HttpClientTest, ThrowingCallbackIsReportedAndPollGoesOn) {
  HttpClient client;
  std::vector<std::string> reported;
  // The message arrives as a view, so it is copied into a string that is still valid after the
  // sink returns.
  client.SetErrorSink([&](std::string_view message) { reported.emplace_back(message); });
  int laterCalls = 0;
  client.Post(server.Url("/echo"), "1", {}, [](const HttpRequest&) { throw std::runtime_error("boom"); });
  // Throws something not derived from std::exception, which a handler for that type alone would
  // miss.
  client.Post(server.Url("/echo"), "2", {}, [](const HttpRequest&) { throw 42; });
  client.Post(server.Url("/echo"), "3", {}, [&](const HttpRequest&) { ++laterCalls; });
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(laterCalls, 1);
  ASSERT_EQ(reported.size(), 2u);
  // Joined because the requests may finish in either order, so neither message is tied to an
  // index.
  const std::string all = reported[0] + "|" + reported[1];
  EXPECT_NE(all.find("std::runtime_error: boom"), std::string::npos) << all;
  EXPECT_NE(all.find("unknown exception"), std::string::npos) << all;

  // The same client must still accept and complete requests after callbacks have thrown.
  auto after = client.Post(server.Url("/echo"), "4", {});
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(after->Result(), HttpResult::Success);
}

TEST_F(HttpClientTest, CallbackMayPostAgain) {
  HttpClient client;
  std::shared_ptr<HttpRequest> second;
  // The request posted here joins the client while WaitForAll is running, and that single call
  // must wait for it as well. Both captured variables outlive the wait.
  client.Post(server.Url("/echo"), "first", {}, [&](const HttpRequest&) {
    second = client.Post(server.Url("/echo"), "second", {});
    client.Poll();  // nested: ignored, must not disturb the pass that runs this callback
  });
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Result(), HttpResult::Success);
  EXPECT_EQ(second->Body(), "echo:second");
}

TEST_F(HttpClientTest, DestructionAbortsRequestsInFlight) {
  // Handles and counter live outside the inner scope so they can be inspected after the client is
  // gone.
  std::shared_ptr<HttpRequest> slow, unstarted;
  int calls = 0;
  {
    HttpClient client;
    slow = client.Post(server.Url("/slow"), "{}", {}, [&](const HttpRequest&) { ++calls; });
    for (int i = 0; i < 20; ++i) client.Poll();  // connect and send while the server holds the answer back
    // The line break makes this request unusable, but that would only be noticed by the next poll.
    // None follows, so it is still pending when the client is destroyed.
    unstarted = client.Post(server.Url("/echo"), "{}", {{"bad\n", "1"}}, [&](const HttpRequest&) { ++calls; });
    EXPECT_EQ(client.InFlight(), 2u);
  }
  // Destruction gives pending requests a final result without running their callbacks, whose
  // captures might already be gone in real callers.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(slow->Result(), HttpResult::ConnectionError);
  EXPECT_EQ(unstarted->Result(), HttpResult::ConnectionError);
  EXPECT_FALSE(slow->Error().empty());
}

TEST_F(HttpClientTest, WaitForAllGivesUpAfterItsTimeout) {
  HttpClient client;
  auto request = client.Post(server.Url("/slow"), "{}", {});
  // Giving up only ends the wait. The request stays in flight and can still complete, as the
  // second wait shows.
  EXPECT_FALSE(client.WaitForAll(50));
  EXPECT_FALSE(request->IsDone());
  // Wakes the handler that holds the /slow answer; otherwise it would sit there until its own
  // 10-second limit.
  server.Release();
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(request->Body(), "late");
}

}  // namespace
