// "WexoPost": the HTTP post and its reply message, for every way a post can end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "engine/net/http_system.h"
#include "tests/engine/net/test_server.h"
#include "tests/partners/wexo_controller/controller_fixture.h"

namespace {

using engine::device::NativeArg;
using wexo_controller_test::Message;

// Drives the controller's native post call against a local test server and checks the messages
// that come back. A test creates the controller, starts one or more posts, and steps engine frames
// until replies reach the recording component, because a reply is not delivered inside the call.
// The message name tells how the post ended, and its argument carries the confirmed body, the
// server's answer or the request to send again. Settings such as the time limit and the receiving
// object must be chosen before the controller is created.
constexpr const char* kBody = R"({"type":"level-restarted","user_id":"u-17"})";

class WexoPost : public wexo_controller_test::ControllerFixture {
 protected:
  // The six arguments go by position and type, so both numbers must stay int64_t: a try count
  // given as a string is refused.
  void Post(const std::string& url, int64_t tryCount = 3, int64_t lastTryTS = 1700000000123) {
    Call("WexoPost", {url, std::string(kBody), std::string("app-7"), std::string("sig-abc"), tryCount, lastTryTS});
  }
  test::TestServer server_;
};

TEST_F(WexoPost, SendsTheBodyWithTheThreeHeaders) {
  Create();
  Post(server_.Url("/echo"));
  ASSERT_TRUE(StepUntilReceived());
  const auto seen = server_.LastSeen();
  EXPECT_EQ(seen.body, kBody);
  EXPECT_EQ(seen.headers.find("Content-Type")->second, "application/json");
  EXPECT_EQ(seen.headers.find("x-authorization")->second, "sig-abc");
  EXPECT_EQ(seen.headers.find("x-app-id")->second, "app-7");
  // Stops the test before the indexing below. A success gives two messages in a fixed order, first
  // the confirmation and then the server's answer.
  ASSERT_EQ(receiver_->received.size(), 2u);
  EXPECT_EQ(receiver_->received[0].method, "RequestConfirmed");
  EXPECT_EQ(nlohmann::json::parse(receiver_->received[0].argument)["data"], kBody) << "names the confirmed body";
  EXPECT_EQ(receiver_->received[1], (Message{"SuccessResponse", std::string("echo:") + kBody}));
}

TEST_F(WexoPost, StatusDecidesBetweenSuccessAndFailure) {
  struct Case {
    const char* path;
    const char* method;
  };
  const Case cases[] = {
      // Only 2xx confirms; a redirect is not followed, so nothing was delivered.
      {"/status/200", "RequestConfirmed"}, {"/status/201", "RequestConfirmed"}, {"/status/299", "RequestConfirmed"},
      {"/status/302", "FailedRequest"},    {"/status/399", "FailedRequest"},
      // The request itself is bad: retrying cannot help.
      {"/status/400", "RequestRejected"},  {"/status/401", "RequestRejected"},  {"/status/413", "RequestRejected"},
      // "Later": kept for a retry.
      {"/status/408", "FailedRequest"},    {"/status/429", "FailedRequest"},    {"/status/500", "FailedRequest"},
      {"/status/503", "FailedRequest"},
  };
  Create();
  for (const Case& c : cases) {
    // Without this, received[0] would still be the first message of the previous case.
    receiver_->received.clear();
    Post(server_.Url(c.path));
    ASSERT_TRUE(StepUntilReceived()) << c.path;
    EXPECT_EQ(receiver_->received[0].method, c.method) << c.path;
    if (std::string(c.method) == "RequestRejected") {
      const auto reply = nlohmann::json::parse(receiver_->received[0].argument);
      // "/status/" is 8 characters long, so "/status/413" leaves "413" and the reply must hold the
      // number 413.
      EXPECT_EQ(reply["status"], std::stoi(std::string(c.path).substr(8))) << c.path;
      EXPECT_EQ(reply["data"], kBody);
    }
  }
}

TEST_F(WexoPost, FailureReplyIsTheRequestTheSdkCanResend) {
  Create();
  const std::string url = server_.Url("/status/500");
  // A try count other than the default 3 shows that the reply returns the caller's own value, not
  // increased by this attempt.
  Post(url, 6, 1700000000123);
  ASSERT_TRUE(StepUntilReceived());
  ASSERT_EQ(receiver_->received[0].method, "FailedRequest");
  const auto reply = nlohmann::ordered_json::parse(receiver_->received[0].argument);
  // The user id is not an argument of the post: "u-17" has to be taken from user_id inside the
  // body.
  const nlohmann::ordered_json expected = {
      {"url", url}, {"data", kBody}, {"tryCount", 6}, {"lastTryTS", 1700000000123LL}, {"userId", "u-17"},
      {"requestType", 8},  // "/status/500" is no path of the service
  };
  EXPECT_EQ(reply, expected);  // keys in the SDK's order too
  EXPECT_TRUE(LoggedWarningContaining("HTTP status 500"));
}

TEST_F(WexoPost, TransportFailuresAndTimeOutsAreFailedRequests) {
  partners::wexo_controller::ControllerSettings settings;
  // A short limit lets the post to /slow end by itself while the test waits.
  settings.totalTimeoutMs = 200;
  Create(settings);
  Post("http://127.0.0.1:1/v2/data/event");  // nothing listens on port 1
  Post(server_.Url("/slow"));                // never answers within the limit
  Post("file:///etc/passwd");                // not a protocol the client speaks
  // The three posts are started without a frame between them and may end in any order, so the loop
  // checks the name and not which post it belongs to.
  ASSERT_TRUE(StepUntilReceived(3));
  for (const Message& m : receiver_->received) EXPECT_EQ(m.method, "FailedRequest") << m.argument;
}

TEST_F(WexoPost, ReplyArrivesInALaterFrameOnTheReceivingObject) {
  partners::wexo_controller::ControllerSettings settings;
  settings.receiverObject = "WexoElsewhere";
  auto* other = engine_.world().CreateObject("WexoElsewhere")->AddComponent<wexo_controller_test::MessageRecorder>();
  Create(settings);
  Post(server_.Url("/echo"));
  EXPECT_TRUE(other->received.empty());  // never inside the call
  ASSERT_TRUE(StepUntil([&] { return !other->received.empty(); }));
  EXPECT_TRUE(receiver_->received.empty());
}

TEST_F(WexoPost, MissingOrWrongArgumentsAreRefused) {
  Create();
  EXPECT_THROW(Call("WexoPost", {std::string("http://x"), std::string("{}")}), std::invalid_argument);
  // The count is right here, but the try count is a string, so this reaches the type check.
  EXPECT_THROW(Call("WexoPost", {std::string("http://x"), std::string("{}"), std::string("a"), std::string("s"),
                                 std::string("3"), int64_t{0}}),
               std::invalid_argument);
  engine_.Step();
  // A refused call must not have started a request before it threw.
  EXPECT_EQ(engine::net::HttpSystem::Get().InFlight(), 0u);
}

TEST_F(WexoPost, ADroppedControllerAbortsItsPostsWithoutReplies) {
  Create();
  Post(server_.Url("/slow"));
  EXPECT_EQ(engine::net::HttpSystem::Get().InFlight(), 1u);
  controller_.reset();
  // Checked before any frame runs: destroying the controller itself ends the post.
  EXPECT_EQ(engine::net::HttpSystem::Get().InFlight(), 0u);
  server_.Release();
  // Gives a late answer several frames in which it could still turn up.
  for (int i = 0; i < 5; ++i) engine_.Step();
  EXPECT_TRUE(receiver_->received.empty());
}

}  // namespace
