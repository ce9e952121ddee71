// The start-up requests over HTTP and the hand-over of queued requests to the device bridge.
#include <gtest/gtest.h>

#include <string>

#include "tests/wexosdk/collector_stub.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "engine/storage/files.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/open_data.h"
#include "wexosdk/remote_configs.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using RequestType = WexoRequest::RequestType;

// Sends the start-up requests to a local collector stub over HTTP and checks how queued requests
// reach the recording device controller. Routines started on the host object run at once up to
// their first wait, then continue as the engine is stepped. They report through static flags in
// WexoNetwork and static responses in WexoBase, so a test that repeats a user or init request must
// reset the flags first, or the wait would end on the old result. Post takes another path: it
// signs a queued request for the bridge, or sets it aside while the user id is missing.
constexpr const char* kUserAnswer =
    R"({"user_id":"u-42","compliance_content":{"header":"null"},"country_code":"DE","is_first_open":true})";
constexpr const char* kInitAnswer =
    R"({"configs":[{"key":"level_frequency","value":"3"}],"user_tag":"whale","ab_test_id":"ab-1","update_ab":true})";

class Network : public wexo_test::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // This must follow the base SetUp, whose Reset would discard the address and send the requests
    // to the one in the settings asset.
    WexoBase::SetBaseUrl(collector_.BaseUrl());
  }
  void PostUser() {
    BaseData user;
    user.CreateBaseData(WexoBase::CurrentSession().start_time);
    host_->StartRoutine(WexoNetwork::PostWithUserResponse(user));
    // Waits for the done flag, not for success, so that failed requests return as well. A fatal
    // assertion in a helper leaves only the helper; the calling test goes on.
    ASSERT_TRUE(StepUntil([] { return WexoNetwork::isUserRequestDone; }));
  }
  void PostInit() {
    InitData init;
    init.CreateInitData(WexoBase::CurrentSession().start_time);
    host_->StartRoutine(WexoNetwork::PostWithInitResponse(init));
    ASSERT_TRUE(StepUntil([] { return WexoNetwork::isInitRequestDone; }));
  }

  // As a member it is constructed before SetUp runs, so its address is ready there, and it is
  // destroyed before the engine in the base fixture.
  wexo_test::CollectorStub collector_;
};

TEST_F(Network, UserRequestIsSignedAndItsAnswerKept) {
  collector_.Answer("/v2/user", 200, kUserAnswer);
  PostUser();
  EXPECT_TRUE(WexoNetwork::isUserRequestSuccess);
  ASSERT_TRUE(WexoBase::_UserResponse);
  EXPECT_EQ(WexoBase::_UserResponse->user_id, "u-42");
  EXPECT_TRUE(Logged("User Request Success"));
  EXPECT_TRUE(Logged("Init Request Complete"));

  const auto received = collector_.ReceivedSoFar();
  ASSERT_EQ(received.size(), 1u);
  const auto& post = received[0];
  EXPECT_EQ(post.path, "/v2/user");
  EXPECT_EQ(post.headers.find("Content-Type")->second, "application/json");
  EXPECT_EQ(post.headers.find("x-app-id")->second, "boltdrift-dev");
  // The signature covers exactly the bytes that arrived.
  EXPECT_EQ(post.headers.find("x-authorization")->second, Utilities::SignString(post.body, WexoBase::AppSecret()));
  EXPECT_NE(post.body.find(R"("session_num":0)"), std::string::npos);
  // The signing secret must not appear in any line logged along the way.
  for (const auto& line : logs_) EXPECT_EQ(line.find(WexoBase::AppSecret()), std::string::npos) << line;
}

TEST_F(Network, UserRequestOutcomes) {
  // Valid JSON nested 5000 levels deep, which must end as an ordinary parse failure instead of
  // exhausting the stack. It is a named variable because the table below keeps only a pointer to
  // its characters.
  const std::string deep = R"({"user_id":"u","x":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
  struct Case {
    int status;
    const char* body;
    bool success;
    bool completeLogged;
  };
  // The last column tells two kinds of failure apart. A wrong status or an empty body lets the
  // routine run to its closing log line, while a body that cannot be used ends it earlier. The
  // done flag is set either way, or PostUser would time out.
  const Case cases[] = {
      {200, "", false, true},               // empty body: done, not successful
      {200, "{\"user_id\":", false, false},  // parse error ends the routine
      {200, "[1]", false, false},
      {201, kUserAnswer, false, true},      // only 200 counts
      {500, kUserAnswer, false, true},
      // Wrong-typed or id-less answers are failures, never an empty user id for the run.
      {200, R"({"user_id":12345})", false, false},
      {200, R"({"user_id":""})", false, false},
      {200, R"({"user_id":"u","is_first_open":"yes"})", false, false},
      {200, deep.c_str(), false, false},
  };
  for (const Case& c : cases) {
    // Each row needs a clean state: an old done flag would end the wait before the new answer
    // arrives, and an old response or log line would be taken for this row's result.
    WexoNetwork::Reset();
    WexoBase::_UserResponse.reset();
    logs_.clear();
    collector_.Answer("/v2/user", c.status, c.body);
    PostUser();
    EXPECT_EQ(WexoNetwork::isUserRequestSuccess, c.success) << c.status << " " << c.body;
    EXPECT_EQ(WexoBase::_UserResponse.has_value(), c.success) << c.status << " " << c.body;
    EXPECT_EQ(Logged("Init Request Complete"), c.completeLogged) << c.status << " " << c.body;
  }
}

TEST_F(Network, RefusalsAreWarningsWithTheStatus) {
  for (const int status : {401, 413, 500}) {
    WexoNetwork::Reset();
    // LoggedAt pairs kinds_ and logs_ by index, so both must be cleared together.
    kinds_.clear();
    logs_.clear();
    collector_.Answer("/v2/user", status, R"({"error":"no"})");
    PostUser();
    EXPECT_TRUE(LoggedAt(engine::LogType::Warning, "refused the user request with status " + std::to_string(status)))
        << status;
  }
}

TEST_F(Network, LongRepliesAreCutInTheLog) {
  // The shift gives 2097152 characters, about 2 MiB. The reply must still be parsed in full; only
  // its log text is shortened, with the full byte count shown beside it.
  const std::string big = R"({"user_id":"u-big","country_code":")" + std::string(2 << 20, 'c') + R"("})";
  collector_.Answer("/v2/user", 200, big);
  PostUser();
  EXPECT_TRUE(WexoNetwork::isUserRequestSuccess);
  EXPECT_GT(CountLogged("(" + std::to_string(big.size()) + " bytes)"), 0) << "the size is shown";
  for (const auto& line : logs_) EXPECT_LT(line.size(), 700u) << line.substr(0, 100);
}

TEST_F(Network, InitRequestKeepsItsAnswerAnd201Fails) {
  // The body is valid, so the status alone makes this attempt fail.
  collector_.Answer("/v2/open/init", 201, kInitAnswer);
  PostInit();
  EXPECT_FALSE(WexoNetwork::isInitRequestSuccess);
  EXPECT_FALSE(WexoBase::_InitResponse);
  EXPECT_TRUE(Logged("201"));

  WexoNetwork::Reset();
  collector_.Answer("/v2/open/init", 200, kInitAnswer);
  PostInit();
  EXPECT_TRUE(WexoNetwork::isInitRequestSuccess);
  ASSERT_TRUE(WexoBase::_InitResponse);
  EXPECT_EQ(WexoBase::_InitResponse->user_tag, "whale");
  // The line joins ab_test_id, update_ab written as True, and user_tag.
  EXPECT_TRUE(Logged("Printed Response Data : ab-1 True whale"));
}

TEST_F(Network, UnreachableServiceStillEndsTheRequest) {
  WexoBase::SetBaseUrl("http://127.0.0.1:1");  // nothing listens on port 1
  // No HTTP status ever arrives here, yet the done flag must still be set, or this wait would run
  // for its full 10 seconds and fail.
  PostUser();
  EXPECT_FALSE(WexoNetwork::isUserRequestSuccess);
  EXPECT_TRUE(Logged("Request Result ConnectionError"));
}

TEST_F(Network, OpenRequestSucceedsOnlyOn2xx) {
  struct Case {
    int status;
    bool success;
  };
  // Unlike the user and init requests, the open request accepts 201 as well as 200. A redirect
  // counts as a failure.
  for (const Case c : {Case{201, true}, Case{200, true}, Case{302, false}, Case{404, false}, Case{500, false}}) {
    collector_.Answer("/v2/open", c.status, "");
    OpenData open;
    open.CreateOpenData(WexoBase::CurrentSession().start_time, InitResponse{}, UserResponse{});
    host_->StartRoutine(WexoNetwork::DirectPost(WexoRequest(RequestType::OPEN, open)));
    // The flag is already set when StartRoutine returns, so the wait below cannot end before the
    // request has begun.
    EXPECT_TRUE(WexoNetwork::isOpenRequestProcessing);
    ASSERT_TRUE(StepUntil([] { return !WexoNetwork::isOpenRequestProcessing; }));
    EXPECT_EQ(WexoNetwork::isOpenRequestSuccess, c.success) << c.status;
    EXPECT_TRUE(Logged("(Wexo) Open Status Code: " + std::to_string(c.status)));
  }
}

TEST_F(Network, SdkLinesOnlyWithLogModeOn) {
  host_->isLogModeActive = false;
  collector_.Answer("/v2/user", 200, kUserAnswer);
  PostUser();
  // Shows that the request did run, so the absent line is due to the log mode and not to a request
  // that never happened.
  EXPECT_TRUE(WexoNetwork::isUserRequestSuccess);
  EXPECT_FALSE(Logged("User Request Success"));
}

TEST_F(Network, QueuedPostGoesToTheBridgeSigned) {
  WexoRequest request;
  request.url = WexoRequest::GetRequestUrl(RequestType::EVENT);
  request.data = R"({"type":"e"})";
  request.userId = "u";
  request.tryCount = 2;
  request.lastTryTS = 1000;
  const int64_t before = Utilities::Timestamp();
  host_->StartRoutine(WexoNetwork::Post(request));
  // No frame has been stepped: the hand-over happens inside StartRoutine.
  ASSERT_EQ(Posts().size(), 1u);
  const auto& post = Posts()[0];
  EXPECT_EQ(post.url, request.url);
  EXPECT_EQ(post.body, request.data);
  EXPECT_EQ(post.gameID, WexoBase::AppID());
  EXPECT_EQ(post.auth, Utilities::SignString(request.data, WexoBase::AppSecret()));
  // This attempt is counted before the hand-over, so 2 becomes 3, and the old time of 1000 is
  // replaced by the current one.
  EXPECT_EQ(post.tryCount, 3);
  EXPECT_GE(post.lastTryTS, before);
  EXPECT_TRUE(collector_.ReceivedSoFar().empty());  // the bridge posts, not the SDK
}

TEST_F(Network, QueuedPostWithoutUserIdWaitsForItInsteadOfTheBridge) {
  WexoRequest request;
  request.url = WexoRequest::GetRequestUrl(RequestType::EVENT);
  request.data = "{}";
  host_->StartRoutine(WexoNetwork::Post(request));
  // One frame is stepped so that a delayed hand-over would show up too.
  engine_.Step();
  EXPECT_TRUE(Posts().empty());
  ASSERT_EQ(RequestQueueSystem::awaitingUserId.size(), 1u);
  // The first attempt reports the time stamp itself as the time since the last try.
  ASSERT_FALSE(logs_.empty());
  EXPECT_EQ(logs_[0].rfind("0 - ", 0), 0u);
}

TEST_F(Network, OpenResponsesReachSessionThenCacheThenPublication) {
  InitResponse init;
  init.configs = {{"k", "v"}};
  init.ab_test_id = "ab-9";
  init.user_tag = "t";
  UserResponse user;
  user.user_id = "u-3";
  std::optional<std::string> cacheWhenPublished;
  // Reads the cache at the moment of publication. If the optional is still empty afterwards,
  // either the callback never ran or the file did not exist yet.
  RemoteConfigs::OnRemoteConfigLoaded.Add([&] { cacheWhenPublished = engine::Files::ReadAllText(WexoBase::WEXO_REMOTE_DATA_STR); });
  WexoNetwork::SetupOpenResponse(init, user);
  EXPECT_EQ(WexoBase::CurrentSession().user_id, "u-3");
  EXPECT_EQ(WexoBase::CurrentSession().ab_test_id, "ab-9");
  ASSERT_TRUE(cacheWhenPublished);  // written before the configuration is published
  EXPECT_EQ(*cacheWhenPublished, JsonSerializer::Serialize(init));
  EXPECT_EQ(RemoteConfigs::Get<std::string>("k"), "v");
}

}  // namespace
