// The HTTP subsystem: clients polled by the frame loop, quitting and pacing while requests fly.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/net/http_system.h"
#include "tests/engine/http/step_until.h"
#include "tests/engine/net/test_server.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpRequest;
using engine::net::HttpResult;
using engine::net::HttpSystem;

class HttpSystemTest : public ::testing::Test {
 protected:
  // Static, because it runs in the initializer of engine_, before the fixture is fully built.
  static engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.virtualClock = true;
    config.usePreferences = false;
    config.dataDir = std::filesystem::path(::testing::TempDir()) / "http-system-test";
    return config;
  }

  /// Steps frames until `done` holds or 10 s of wall time pass (requests go over a real socket).
  bool StepUntil(const std::function<bool()>& done) {
    return http_test::StepUntil(engine_, done);
  }

  // Declared before engine_ so that it is destroyed after it: the engine can still finish or abort
  // requests against a live server.
  test::TestServer server_;
  engine::Engine engine_{Config()};
};

TEST_F(HttpSystemTest, AddedOnceOnFirstUse) {
  // Looking the subsystem up does not create it; only Get() adds it to the running engine.
  EXPECT_EQ(engine_.GetSubsystem<HttpSystem>(), nullptr);
  HttpSystem& first = HttpSystem::Get();
  EXPECT_EQ(&HttpSystem::Get(), &first);
  EXPECT_EQ(engine_.GetSubsystem<HttpSystem>(), &first);
}

// A plain TEST on purpose: the fixture would construct an engine, and Get() would then succeed.
TEST(HttpSystemWithoutEngine, GetThrows) { EXPECT_THROW(HttpSystem::Get(), std::logic_error); }

TEST_F(HttpSystemTest, FramesFinishRequestsAndHoldQuitAndPacingMeanwhile) {
  HttpSystem& http = HttpSystem::Get();
  int callbacks = 0;
  auto request = http.Client().Post(server_.Url("/slow"), "x", {}, [&](const HttpRequest&) { ++callbacks; });
  EXPECT_TRUE(http.KeepsQuitOpen());
  EXPECT_TRUE(http.WantsRealtimePacing());
  // The server holds its "/slow" answer until Release(), so these frames cannot complete the
  // request however fast the machine is.
  for (int i = 0; i < 3; ++i) engine_.Step();
  EXPECT_FALSE(request->IsDone());

  server_.Release();
  ASSERT_TRUE(StepUntil([&] { return request->IsDone(); }));
  // Exactly one call, although several frames may have polled the client.
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(request->Body(), "late");
  EXPECT_FALSE(http.KeepsQuitOpen());
  EXPECT_FALSE(http.WantsRealtimePacing());
}

TEST_F(HttpSystemTest, QuittingWaitsForWhatWasHandedOver) {
  auto request = HttpSystem::Get().Client().Post(server_.Url("/echo"), "last words", {});
  // No frame is stepped between the post and the shutdown, so Shutdown() itself has to carry the
  // request to its end. The checks follow at once, without StepUntil.
  engine_.Shutdown();
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Result(), HttpResult::Success);
  EXPECT_EQ(server_.LastSeen().body, "last words");
}

TEST_F(HttpSystemTest, ExtraClientsKeepTheirOptionsAndArePolledWhileHeld) {
  HttpSystem& http = HttpSystem::Get();
  engine::net::HttpClientOptions quick;
  // "/slow" is never released in this test, so the 200 ms limit is what ends the request.
  quick.totalTimeoutMs = 200;
  std::shared_ptr<HttpClient> client = http.NewClient(quick);
  auto timedOut = client->Post(server_.Url("/slow"), "x", {});
  auto shared = http.Client().Post(server_.Url("/echo"), "y", {});
  // One request from each client: the count spans the shared client and the extra ones.
  EXPECT_EQ(http.InFlight(), 2u);
  ASSERT_TRUE(StepUntil([&] { return timedOut->IsDone() && shared->IsDone(); }));
  EXPECT_EQ(timedOut->Result(), HttpResult::ConnectionError);  // the shared client has no such limit
  EXPECT_EQ(shared->Result(), HttpResult::Success);

  // Dropped by its holder: its request is aborted and no longer counts.
  auto abandoned = client->Post(server_.Url("/slow"), "z", {});
  EXPECT_EQ(http.InFlight(), 1u);
  // The test holds the last reference between frames, so this destroys the client. The abort is
  // immediate: the request is done before another frame runs.
  client.reset();
  EXPECT_TRUE(abandoned->IsDone());
  EXPECT_EQ(http.InFlight(), 0u);
  // The next poll must cope with a client that has gone.
  engine_.Step();
}

TEST_F(HttpSystemTest, CallbackMayDropItsOwnClient) {
  HttpSystem& http = HttpSystem::Get();
  std::shared_ptr<HttpClient> client = http.NewClient({});
  bool called = false;
  auto request = client->Post(server_.Url("/echo"), "bye", {}, [&](const HttpRequest&) {
    called = true;
    client.reset();  // the system still holds it until its Poll returns
  });
  ASSERT_TRUE(StepUntil([&] { return called; }));
  // The request handle is separate from the client, so the result stays readable after the client
  // is dropped.
  EXPECT_EQ(request->Result(), HttpResult::Success);
  engine_.Step();
  EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(HttpSystemTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
  std::vector<std::pair<std::string, engine::LogType>> lines;
  // Lines are only collected here and searched afterwards, so no expectation runs inside the
  // logger.
  auto key = engine::Log::MessageReceived().Add(
      [&](const std::string& text, const std::string&, engine::LogType type) { lines.emplace_back(text, type); });
  HttpSystem& http = HttpSystem::Get();
  auto bad = http.Client().Post(server_.Url("/echo"), "a", {}, [](const HttpRequest&) { throw std::runtime_error("boom"); });
  bool goodCalled = false;
  // Posted after the throwing request, to show that one broken callback does not cost the others
  // theirs.
  auto good = http.Client().Post(server_.Url("/echo"), "b", {}, [&](const HttpRequest&) { goodCalled = true; });
  ASSERT_TRUE(StepUntil([&] { return bad->IsDone() && good->IsDone(); }));
  engine::Log::MessageReceived().Remove(key);
  EXPECT_TRUE(goodCalled);
  // Both the type and the text must match, so an unrelated exception line does not satisfy the
  // test.
  bool logged = false;
  for (const auto& [text, type] : lines)
    if (type == engine::LogType::Exception && text.find("boom") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
}

}  // namespace
