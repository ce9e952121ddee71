// The device bridge plugin, the mediation handler's revenue payloads and consent settings, the
// payload operations of the event API, and the SDK logger's switch.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "partners/mediation/mediation.h"
#include "partners/social/social.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/revenue_data.h"
#include "wexosdk/open_url.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_logger.h"
#include "wexosdk/wexo_mediation_handler.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using MediationSDK::AdKind;
using MediationSDK::Mediation;
using RequestType = WexoRequest::RequestType;
using Queue = RequestQueueSystem;

// Parses into ordered_json because the plain json type sorts its keys by name, which would hide
// the order the payload was written in.
std::vector<std::string> Keys(const std::string& json) {
  std::vector<std::string> keys;
  const auto object = nlohmann::ordered_json::parse(json);
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

class Bridge : public wexo_test::SdkFixture {
 protected:
  // The mediation state is static, so it is cleared both before and after each test; the base
  // fixture is set up first and torn down last.
  void SetUp() override {
    SdkFixture::SetUp();
    Mediation::Reset();
  }
  void TearDown() override {
    Mediation::Reset();
    SdkFixture::TearDown();
  }
  // Counts lines equal to the whole text, not lines that contain it; each comparison adds 0 or 1.
  size_t LogCount(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : logs_) n += l == line;
    return n;
  }
};

TEST_F(Bridge, IdentifiersAreAskedUntilTheControllerGivesOne) {
  WexoAndroidPlugin::Reset();
  EXPECT_EQ(WexoAndroidPlugin::IDFA(), "");  // no controller: nothing asked, nothing kept
  EXPECT_EQ(bridgeRecord_->adIdCalls, 0);

  WexoAndroidPlugin::Init();
  EXPECT_EQ(WexoAndroidPlugin::IDFA(), "");  // an empty answer is not remembered
  bridgeRecord_->adId = "ad-1";
  bridgeRecord_->buildNumber = "417";
  EXPECT_EQ(WexoAndroidPlugin::IDFA(), "ad-1");
  // The controller's answer changes, but the plugin must go on giving the value it kept.
  bridgeRecord_->adId = "ad-2";
  EXPECT_EQ(WexoAndroidPlugin::IDFA(), "ad-1");
  // One call got the empty answer and one got "ad-1"; the third read was served from the kept
  // value.
  EXPECT_EQ(bridgeRecord_->adIdCalls, 2);
  EXPECT_EQ(WexoAndroidPlugin::BuildNo(), "417");

  // New events take both identifiers from the plugin, so they carry the remembered "ad-1" and not
  // the controller's current "ad-2".
  const EventData event = EventData::CreateEventData();
  EXPECT_EQ(event.idfa, "ad-1");
  EXPECT_EQ(event.build_no, "417");
}

TEST_F(Bridge, WithoutAControllerEveryCallDoesNothing) {
  WexoAndroidPlugin::Reset();
  // A bridge that knows some other class must not count as having a controller.
  engine::device::NativeBridge::Get().RegisterClass("unrelated", nullptr);
  WexoAndroidPlugin::ShowConsentPopUp("t", "m", "tos", "pp", "ok");
  WexoAndroidPlugin::OpenWebPage("https://example.test");
  WexoAndroidPlugin::WexoPost("u", "b", "g", "a", 1, 2);
  EXPECT_TRUE(bridgeRecord_->consentPopUps.empty());
  EXPECT_TRUE(bridgeRecord_->pages.empty());
  EXPECT_TRUE(Posts().empty());
  // The line is logged only when there is a controller to pass the page to, so its absence shows
  // the call ended early.
  EXPECT_FALSE(Logged("Try Open Web Page"));
}

TEST_F(Bridge, AControllerThatCannotBeMadeIsLoggedAndStaysAbsent) {
  WexoAndroidPlugin::Reset();
  // The class is registered but its factory yields null, which Init must treat like a class that
  // cannot be found.
  engine::device::NativeBridge::Get().RegisterClass(WexoAndroidPlugin::CONTROLLER_CLASS, [](engine::device::NativeBridge&) {
    return std::unique_ptr<engine::device::NativeController>();
  });
  WexoAndroidPlugin::Init();
  EXPECT_FALSE(WexoAndroidPlugin::HasController());
  EXPECT_TRUE(Logged("(Wexo) Device bridge unavailable: no bridge class com.dravo.wexosdk.WexoController"));
}

TEST_F(Bridge, BridgeCallsPassTheirArgumentsInOrder) {
  WexoAndroidPlugin::ShowConsentPopUp("t", "m", "tos", "pp", "ok");
  WexoAndroidPlugin::OpenWebPage("https://example.test/page");
  // The time stamp does not fit in 32 bits, so a narrowing anywhere on the way to the bridge would
  // change it.
  WexoAndroidPlugin::WexoPost("https://s.test/v2/data/event", "{}", "app", "sig", 3, 1700000000123);
  EXPECT_EQ(bridgeRecord_->consentPopUps, (std::vector<std::vector<std::string>>{{"t", "m", "tos", "pp", "ok"}}));
  EXPECT_EQ(bridgeRecord_->pages, std::vector<std::string>{"https://example.test/page"});
  ASSERT_EQ(Posts().size(), 1u);
  EXPECT_EQ(Posts()[0].url, "https://s.test/v2/data/event");
  EXPECT_EQ(Posts()[0].gameID, "app");
  EXPECT_EQ(Posts()[0].auth, "sig");
  EXPECT_EQ(Posts()[0].tryCount, 3);
  EXPECT_EQ(Posts()[0].lastTryTS, 1700000000123);
}

TEST_F(Bridge, ImpressionsBecomeRevenuePayloadsWithKeysInOrder) {
  WexoMediationHandler::Init();
  // A second subscription would queue each impression twice, giving six requests below instead of
  // three.
  WexoMediationHandler::Init();  // subscribed once
  for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
    MediationSDK::AdInfo info = Mediation::SampleImpression(kind);
    info.Revenue = 0.25;
    Mediation::RaiseImpression(kind, "unit-7", info);
  }
  ASSERT_EQ(Queue::requestQueue.size(), 3u);
  // The payload is nested: the request's data is the JSON text of a RevenueData, whose rev_data
  // and custom_data are JSON texts themselves and need a second parse.
  const auto revenue = JsonSerializer::TryParse<RevenueData>(Queue::requestQueue[0].data);
  ASSERT_TRUE(revenue);
  EXPECT_EQ(Queue::requestQueue[0].requestType, RequestType::REVENUE);
  EXPECT_EQ(revenue->type, "ad_impression");
  // Compared as an ordered list, so a moved key fails the test just as a missing one does.
  EXPECT_EQ(Keys(revenue->rev_data), (std::vector<std::string>{"mediation", "sdk_version", "unit", "unit_id", "network",
                                                              "format", "precision", "name", "revenue"}));
  EXPECT_EQ(Keys(revenue->custom_data),
            (std::vector<std::string>{"waterfall_name", "waterfall_latency_millis", "waterfall_test_name"}));
  const auto rev = nlohmann::json::parse(revenue->rev_data);
  EXPECT_EQ(rev["mediation"], "max");
  EXPECT_EQ(rev["unit_id"], "unit-7");
  EXPECT_EQ(rev["format"], "BANNER");
  EXPECT_EQ(rev["revenue"], "0.25");  // every value arrives as text
  EXPECT_EQ(nlohmann::json::parse(revenue->custom_data)["waterfall_latency_millis"], "120");

  // Reset must end the subscription: the impression raised next leaves the queue at three.
  WexoMediationHandler::Reset();
  Mediation::RaiseImpression(AdKind::Banner, "unit-7", Mediation::SampleImpression(AdKind::Banner));
  EXPECT_EQ(Queue::requestQueue.size(), 3u);
}

TEST_F(Bridge, ImpressionsArePaidToTheSdkOnlyOnceItIsInitialised) {
  Wexo::isInit = false;
  Mediation::RaiseImpression(AdKind::Rewarded, "u", Mediation::SampleImpression(AdKind::Rewarded));
  EXPECT_TRUE(Queue::requestQueue.empty());
}

TEST_F(Bridge, AcceptedConsentReachesTheAdAndSocialSdks) {
  // The social SDK is started before the consent call, which then has to set the flags of two
  // separate SDKs.
  SocialSDK::Social::Init();
  WexoMediationHandler::SendComplianceAcceptedCallbacks();
  EXPECT_TRUE(SocialSDK::Social::AdvertiserTrackingEnabled());
  EXPECT_TRUE(SocialSDK::Social::AdvertiserIDCollectionEnabled());
  EXPECT_TRUE(Mediation::DoNotSell());
  EXPECT_FALSE(Mediation::IsAgeRestrictedUser());
  EXPECT_TRUE(Mediation::HasUserConsent());
}

TEST_F(Bridge, PayloadOperationsQueueTheirKindAndWarnWhileStarting) {
  // One row of the table: the operation to run, the request type it must queue, and whether it
  // logs the warning while the SDK is not initialised.
  struct Case {
    const char* name;
    std::function<void()> call;
    RequestType kind;
    bool warns;
  };
  CustomData bag;
  bag.AddObject("a", 1);
  const Case cases[] = {
      {"event with a bag", [&] { WexoBase::Event("e", bag); }, RequestType::EVENT, true},
      {"event with text", [] { WexoBase::Event("e", std::string("12")); }, RequestType::EVENT, true},
      {"transaction", [] { WexoBase::Transaction("coins", 5, 15, "shop"); }, RequestType::TRANSACTION, false},
      {"revenue", [&] { WexoBase::RevenueEvent("iap", bag, std::nullopt); }, RequestType::REVENUE, true},
      {"monitoring", [] { WexoBase::MonitoringData("custom", std::string("{}")); }, RequestType::MONITORING, true},
  };
  // Payloads made before the SDK is initialised must still be queued; the flag only decides
  // whether a warning goes with them.
  Wexo::isInit = false;
  for (const Case& c : cases) {
    // Empties the queue so that each case finds its own request at index 0.
    Queue::Reset();
    // The log is not cleared between cases, so each one is judged by how many warnings it adds to
    // this count.
    const size_t warnings = LogCount("Wexo SDK isn't init!");
    c.call();
    ASSERT_EQ(Queue::requestQueue.size(), 1u) << c.name;
    EXPECT_EQ(Queue::requestQueue[0].requestType, c.kind) << c.name;
    EXPECT_EQ(LogCount("Wexo SDK isn't init!") - warnings, c.warns ? 1u : 0u) << c.name;
  }
  WexoBase::RevenueEvent("iap", std::nullopt, CustomData{});
  // Read from the back because the request of the last table case is still in the queue ahead of
  // it.
  const auto revenue = JsonSerializer::TryParse<RevenueData>(Queue::requestQueue.back().data);
  ASSERT_TRUE(revenue);
  EXPECT_EQ(revenue->rev_data, "");  // an absent bag gives empty text, an empty one {}
  EXPECT_EQ(revenue->custom_data, "{}");
}

TEST_F(Bridge, LogModeOffSilencesTheSdkLoggerButNotEngineLines) {
  // The switch is a field of the SDK component and takes effect at the next log call, without a
  // new set-up.
  host_->isLogModeActive = false;
  WexoLogger::Log("sdk line");
  WexoAndroidPlugin::OpenWebPage("https://example.test");
  EXPECT_FALSE(Logged("sdk line"));
  // This line does not pass through the switch, so it shows up although log mode is off.
  EXPECT_TRUE(Logged("Try Open Web Page"));

  host_->isLogModeActive = true;
  WexoLogger::Log("sdk line");
  EXPECT_TRUE(Logged("sdk line"));
  engine::Destroy(host_->gameObject());
  // Lets a frame pass so that the destroyed component is gone; the logger then has no switch to
  // read and must stay silent, not fail.
  engine_.Step();
  WexoLogger::Log("no component");
  EXPECT_FALSE(Logged("no component"));
}

TEST_F(Bridge, OpenUrlOpensItsLinkThroughTheBridge) {
  OpenUrl* link = host_->gameObject().AddComponent<OpenUrl>();
  // With no link set, the call logs a message and opens nothing, which is why only one page is
  // recorded at the end.
  link->OpenLink();
  link->link = "https://example.test/terms";
  link->OpenLink();
  EXPECT_EQ(bridgeRecord_->pages, std::vector<std::string>{"https://example.test/terms"});
  EXPECT_TRUE(Logged("(Wexo) OpenUrl has no link to open"));
}

}  // namespace
