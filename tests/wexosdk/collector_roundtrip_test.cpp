// The SDK against the collection service it talks to: the start-up sequence and queued payloads
// through the desktop device controller to an in-process collector, and the controller's
// replies back to the SDK's scene object.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/collector/config.h"
#include "apps/collector/server.h"
#include "engine/device/native_bridge.h"
#include "partners/wexo_controller/wexo_controller.h"
#include "tests/apps/collector/collector_test_support.h"
#include "tests/engine/http/step_until.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/register_components.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using RequestType = WexoRequest::RequestType;
using Queue = RequestQueueSystem;

struct Reply {
  std::string method, argument;
};

/// Sits beside the SDK component on "Wexo" and notes the bridge replies it is sent.
class ReplyWatcher : public engine::Component {
 public:
  std::vector<Reply> replies;
  bool OnMessage(std::string_view method, const std::string& argument) override {
    if (method == "SuccessResponse" || method == "FailedRequest" || method == "RequestRejected")
      replies.push_back({std::string(method), argument});
    return false;  // the SDK component handles them
  }
};

collector::ServerOptions CollectorFor(std::string secret, int failEvery = 0) {
  collector::ServerOptions options;
  options.appId = WexoBase::AppID();
  options.secret = std::move(secret);
  options.faults.failEvery = failEvery;
  return options;
}

/// The kinds the collector accepted (it stores only bodies whose signature matched), in order.
std::vector<std::string> StoredKinds(test::RunningCollector& collector) {
  std::vector<std::string> kinds;
  for (const auto& p : collector.Store().All()) kinds.push_back(p.kind);
  return kinds;
}

// ---- queued payloads, with the SDK already started --------------------------------------------

class CollectorRoundTrip : public wexo_test::SdkFixture {
 protected:
  /// Starts a collector with `options`; the SDK and a desktop controller talk to it from now on.
  void Connect(collector::ServerOptions options) {
    collector_ = std::make_unique<test::RunningCollector>(std::move(options));
    ASSERT_TRUE(collector_->Started());
    WexoBase::SetBaseUrl(collector_->BaseUrl());
    partners::wexo_controller::RegisterWexoController(engine::device::NativeBridge::Get());
    WexoAndroidPlugin::Reset();
    WexoAndroidPlugin::Init();
    ASSERT_TRUE(WexoAndroidPlugin::HasController());
    watcher_ = host_->gameObject().AddComponent<ReplyWatcher>();
    // As after start-up: the run's responses are known and the queue may flow.
    WexoBase::_UserResponse = UserResponse{};
    WexoBase::_UserResponse->user_id = "u-roundtrip";
    WexoBase::_InitResponse = InitResponse{};
    WexoNetwork::isOpenRequestSuccess = true;
  }
  void TearDown() override {
    WexoAndroidPlugin::Reset();
    collector_.reset();
    SdkFixture::TearDown();
  }

  std::string QueueEvent(const std::string& type) {
    EventData event = EventData::CreateEventData();
    event.type = type;
    WexoRequest request(RequestType::EVENT, event);
    Queue::AddToQueue(request);
    return request.data;
  }
  /// Frames (each with the SDK's after-frame queue pass) until `count` replies have come in.
  bool StepUntilReplies(size_t count) {
    return StepUntil([&] { return watcher_->replies.size() >= count; });
  }

  std::unique_ptr<test::RunningCollector> collector_;
  ReplyWatcher* watcher_ = nullptr;
};

TEST_F(CollectorRoundTrip, QueuedEventArrivesSignedAndTheSuccessReachesWexo) {
  Connect(CollectorFor(WexoBase::AppSecret()));
  const std::string body = QueueEvent("level-restarted");
  Queue::processQueues = false;  // the reply opens the queue again
  Queue::ForceProcessQueue();
  ASSERT_TRUE(StepUntilReplies(1));
  EXPECT_EQ(watcher_->replies[0].method, "SuccessResponse");
  EXPECT_EQ(watcher_->replies[0].argument, "{}");
  EXPECT_TRUE(Queue::processQueues);

  const auto stored = collector_->Store().All();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].kind, "EVENT");
  EXPECT_EQ(stored[0].body, body);  // the exact bytes queued, accepted under their signature
}

TEST_F(CollectorRoundTrip, ServerErrorComesBackAsTheRequestAndIsResent) {
  Connect(CollectorFor(WexoBase::AppSecret(), /*failEvery=*/2));  // the second data post fails
  QueueEvent("first");
  ASSERT_TRUE(StepUntilReplies(1));
  const std::string body = QueueEvent("second");
  ASSERT_TRUE(StepUntilReplies(2));
  ASSERT_EQ(watcher_->replies[1].method, "FailedRequest");

  auto failed = JsonSerializer::TryParse<WexoRequest>(watcher_->replies[1].argument);
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->url, collector_->BaseUrl() + "/v2/data/event");
  EXPECT_EQ(failed->data, body);
  EXPECT_EQ(failed->tryCount, 1);  // raised by the attempt
  EXPECT_GT(failed->lastTryTS, 0);
  EXPECT_EQ(failed->userId, "u-roundtrip");
  EXPECT_EQ(failed->requestType, RequestType::EVENT);
  ASSERT_EQ(Queue::failedRequestQueue.size(), 1u);
  EXPECT_FALSE(Queue::IsDue(Queue::failedRequestQueue[0], failed->lastTryTS + 2000));

  // Its retry delay over, it goes out again and is accepted.
  Queue::failedRequestQueue[0].lastTryTS -= 2001;
  ASSERT_TRUE(StepUntilReplies(3));
  EXPECT_EQ(watcher_->replies[2].method, "SuccessResponse");
  const auto stored = collector_->Store().All();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].body, body);
}

TEST_F(CollectorRoundTrip, AWrongSecretIsRefusedDroppedOnceAndNothingIsStored) {
  Connect(CollectorFor("the service's real secret"));
  QueueEvent("forged");
  ASSERT_TRUE(StepUntilReplies(1));
  EXPECT_EQ(watcher_->replies[0].method, "RequestRejected");
  EXPECT_EQ(Queue::PendingCount(), 0u) << "a permanent refusal is not retried";
  EXPECT_EQ(CountLogged("request with status 401"), 1);
  EXPECT_TRUE(collector_->Store().All().empty());
}

// ---- the whole start-up sequence ----------------------------------------------------------------

class CollectorStartup : public wexo_test::WexoFixture {
 protected:
  void SetUp() override {
    WexoFixture::SetUp();
    Wexo::ResetSdk();
  }
  void TearDown() override {
    Wexo::ResetSdk();
    collector_.reset();
    WexoFixture::TearDown();
  }

  /// A collector whose user response asks for consent, the SDK installed with `settings`, and
  /// the SDK component on its object (it starts on its first frame).
  void Start(partners::wexo_controller::ControllerSettings settings) {
    collector::ServerOptions options = CollectorFor(WexoBase::AppSecret());
    options.config = collector::CollectorConfig::FromJson(nlohmann::json::parse(R"({
        "user": {"compliance_content": {"header": "Your data", "content": "We count levels.",
                 "tos_text": "Terms", "pp_text": "Privacy", "ok_text": "OK",
                 "tos_url": "https://boltdrift.example/terms", "pp_url": "https://boltdrift.example/privacy"}},
        "init": {"user_tag": "explorer", "ab_test_id": "ab-7"}})"));
    collector_ = std::make_unique<test::RunningCollector>(std::move(options));
    ASSERT_TRUE(collector_->Started());
    WexoBase::SetBaseUrl(collector_->BaseUrl());
    host_ = Install(engine_, settings);
    sdk_ = engine_.world().CreateObject(Wexo::OBJECT_NAME)->AddComponent<Wexo>();
    sdk_->isEnableCompliancePrompt = true;
  }
  bool StepUntil(const std::function<bool()>& done) {
    return http_test::StepUntil(engine_, done);
  }

  std::unique_ptr<test::RunningCollector> collector_;
  std::shared_ptr<partners::wexo_controller::WexoControllerHost> host_;
  Wexo* sdk_ = nullptr;
};

TEST_F(CollectorStartup, ConsentAcceptedThenInitOpenAndEventsFlow) {
  Start({});  // the controller confirms consent dialogs by itself
  ASSERT_TRUE(StepUntil([] { return Wexo::IsInit(); }));
  EXPECT_TRUE(sdk_->isComplianceAccepted);
  ASSERT_TRUE(host_->lastDialog);
  EXPECT_EQ(host_->lastDialog->title, "Your data");
  EXPECT_EQ(host_->lastDialog->okText, "OK");
  EXPECT_TRUE(WexoNetwork::isOpenRequestSuccess);
  ASSERT_TRUE(WexoBase::_InitResponse);
  EXPECT_EQ(WexoBase::_InitResponse->user_tag, "explorer");
  EXPECT_EQ(StoredKinds(*collector_), (std::vector<std::string>{"USER", "INIT", "OPEN"}));

  Wexo::SendCustomEvent("level-restarted", std::string("12"));
  ASSERT_TRUE(StepUntil([&] { return StoredKinds(*collector_).size() == 4; }));
  const auto stored = collector_->Store().All();
  EXPECT_EQ(stored[3].kind, "EVENT");
  const auto event = nlohmann::json::parse(stored[3].body);
  EXPECT_EQ(event["user_tag"], "explorer");
  EXPECT_EQ(event["custom_data"], "12");
  EXPECT_FALSE(event["user_id"].get<std::string>().empty());
}

TEST_F(CollectorStartup, UnansweredConsentHoldsTheStartUp) {
  partners::wexo_controller::ControllerSettings settings;
  settings.consentAnswer = partners::wexo_controller::ConsentAnswerPolicy::Refuse;
  Start(settings);
  ASSERT_TRUE(StepUntil([&] { return host_->lastDialog != nullptr; }));
  for (int i = 0; i < 20; ++i) engine_.Step();
  EXPECT_FALSE(Wexo::IsInit());
  EXPECT_FALSE(sdk_->isComplianceAccepted);
  EXPECT_EQ(StoredKinds(*collector_), (std::vector<std::string>{"USER"}));  // no INIT without consent
}

}  // namespace
