// The three start-up requests against the real collection service, answering on purpose in ways
// the SDK must tell apart: a 200 without a body, a 201 to INIT (a failure), a 201 to OPEN (a success).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apps/collector/server.h"
#include "tests/apps/collector/collector_test_support.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/open_data.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using RequestType = WexoRequest::RequestType;

// Runs a collector in the test process that gives one canned answer, points the SDK at it, sends
// one start-up request and steps the engine until the SDK's own flag says the exchange is over.
// Each test then compares the SDK's side (success flag, response kept or not) with the collector's
// side (payloads stored). Connect has to come before the request, because it sets the address the
// request goes to. The two sides are checked apart: a payload can be stored although the SDK
// counts the request as failed.
class CollectorStartupAnswers : public wexo_test::SdkFixture {
 protected:
  // Returns void because ASSERT_TRUE can only be used in a function without a result.
  void Connect(const char* kind, int status, std::string body) {
    collector::ServerOptions options;
    // Id and secret come from the SDK itself, so the collector verifies signatures with the values
    // the SDK signs with.
    options.appId = WexoBase::AppID();
    options.secret = WexoBase::AppSecret();
    options.startupAnswers[kind] = {status, std::move(body)};
    collector_ = std::make_unique<test::RunningCollector>(std::move(options));
    ASSERT_TRUE(collector_->Started());
    WexoBase::SetBaseUrl(collector_->BaseUrl());
  }
  // Counts payloads of any kind, so 1 also shows that no second request was stored.
  size_t Stored() { return collector_->Store().All().size(); }
  std::unique_ptr<test::RunningCollector> collector_;
};

TEST_F(CollectorStartupAnswers, UserWithAnEmptyBodyIsDoneButNotSuccessful) {
  Connect("USER", 200, "");
  BaseData user;
  user.CreateBaseData(WexoBase::CurrentSession().start_time);
  host_->StartRoutine(WexoNetwork::PostWithUserResponse(user));
  // Waits for the done flag, since the success flag is expected to stay false and would never end
  // the wait.
  ASSERT_TRUE(StepUntil([] { return WexoNetwork::isUserRequestDone; }));
  EXPECT_FALSE(WexoNetwork::isUserRequestSuccess);
  EXPECT_FALSE(WexoBase::_UserResponse);
  EXPECT_EQ(Stored(), 1u) << "the collector checked the signature and kept the payload";
}

TEST_F(CollectorStartupAnswers, InitAnswered201IsAFailure) {
  // The body is a well-formed INIT reply, which leaves the status 201 as the reason for the
  // failure.
  Connect("INIT", 201, R"({"configs":[],"user_tag":"x","ab_test_id":"","update_ab":false,"is_debug":false})");
  InitData init;
  init.CreateInitData(WexoBase::CurrentSession().start_time);
  host_->StartRoutine(WexoNetwork::PostWithInitResponse(init));
  ASSERT_TRUE(StepUntil([] { return WexoNetwork::isInitRequestDone; }));
  EXPECT_FALSE(WexoNetwork::isInitRequestSuccess);
  EXPECT_FALSE(WexoBase::_InitResponse);
  EXPECT_EQ(Stored(), 1u);
}

TEST_F(CollectorStartupAnswers, OpenAnswered201IsASuccess) {
  Connect("OPEN", 201, "{}");
  OpenData open;
  // Default-made responses take the place of the USER and INIT answers, so OPEN can be tried
  // without sending those first.
  open.CreateOpenData(WexoBase::CurrentSession().start_time, InitResponse{}, UserResponse{});
  host_->StartRoutine(WexoNetwork::DirectPost(WexoRequest(RequestType::OPEN, open)));
  ASSERT_TRUE(StepUntil([] { return !WexoNetwork::isOpenRequestProcessing; }));
  EXPECT_TRUE(WexoNetwork::isOpenRequestSuccess);
  EXPECT_EQ(Stored(), 1u);
}

}  // namespace
