// The SDK component: its start-up sequence against a stand-in service, the consent dialog,
// the fall-back to the cached configuration, sessions on focus changes, the bridge's messages
// and the offline dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/device/native_bridge.h"
#include "engine/scene/resources.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/ui.h"
#include "partners/mediation/mediation.h"
#include "tests/wexosdk/collector_stub.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/open_data.h"
#include "wexosdk/datamodels/progression_data.h"
#include "wexosdk/datamodels/queue_data.h"
#include "wexosdk/datamodels/session_data.h"
#include "wexosdk/network_offline_prompt.h"
#include "wexosdk/register_components.h"
#include "wexosdk/remote_configs.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_android_plugin.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"
#include "wexosdk/wexo_settings_so.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using RequestType = WexoRequest::RequestType;
using Queue = RequestQueueSystem;

// The configured value is the text "3", which RemoteConfigs later hands back as the number 3. The
// tag, the test id and update_ab are here so that tests can find them again in later payloads.
constexpr const char* kInitAnswer =
    R"({"configs":[{"key":"level_frequency","value":"3"}],"user_tag":"whale","ab_test_id":"ab-1","update_ab":true})";

// The header is pasted between quotes, so the argument "null" gives the four-letter text "null"
// and not a JSON null. It is not escaped: a quote or backslash in it would break the JSON.
std::string UserAnswer(const std::string& header) {
  return R"({"user_id":"u-1","country_code":"DE","is_first_open":true,"compliance_content":{"header":")" + header +
         R"(","content":"We count levels.","tos_text":"Terms","pp_text":"Privacy","ok_text":"OK",)"
         R"("tos_url":"https://example.test/tos","pp_url":"https://example.test/pp"}})";
}

// Each test begins with a service that answers the user and init requests with 200 and a "null"
// header, so that start-up runs through without a dialog. A test that needs a failure or a dialog
// replaces the answer before it calls Init.
class Startup : public wexo_test::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // The flag is static and outlives a test. Left true, it would make StepUntil in RunStartup
    // succeed before any request was sent.
    Wexo::isInit = false;
    WexoAndroidPlugin::Reset();  // start-up creates it
    // Counting starts again from zero here, so a later count of 1 means the bridge that start-up
    // itself made.
    bridgeRecord_->created = 0;
    WexoBase::SetBaseUrl(collector_.BaseUrl());
    collector_.Answer("/v2/user", 200, UserAnswer("null"));
    collector_.Answer("/v2/open/init", 200, kInitAnswer);
    host_->OnInitialized.Add([this] { ++initialized_; });
  }
  // The list covers the whole test in order of arrival. Tests that start the SDK several times
  // remember its size first and look only at what was added after it.
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& r : collector_.ReceivedSoFar()) out.push_back(r.path);
    return out;
  }
  // Returns the body of the first request to the path, so a retry to the same path is not seen.
  // Without a match the result is an empty string.
  std::string BodyOf(const std::string& path) const {
    for (const auto& r : collector_.ReceivedSoFar())
      if (r.path == path) return r.body;
    return {};
  }
  // Init only begins the sequence. The requests and their answers need engine frames, which
  // StepUntil supplies until the SDK reports that it is initialised.
  bool RunStartup() {
    host_->Init();
    return StepUntil([] { return Wexo::IsInit(); });
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step();
  }
  // Counts exact whole lines: each comparison adds 1 or 0. Tests use it where a message must
  // appear a certain number of times, not merely at all.
  size_t LogCount(const std::string& line) const {
    size_t n = 0;
    for (const auto& l : logs_) n += l == line;
    return n;
  }
  // Plays the part of the device side: the text goes to the method of that name on the scene
  // object called "Wexo". Callers then step the engine before they look at the effect.
  static void Reply(const std::string& method, const std::string& text) {
    engine::device::NativeBridge::Get().SendMessageToScene("Wexo", method, text);
  }

  wexo_test::CollectorStub collector_;
  int initialized_ = 0;
};

// The three payloads show what is known at each stage: the user request has no advertising
// identifier, the init request has it but no user id, and the open request has the values of both
// answers.
TEST_F(Startup, UserInitAndOpenInTurnThenInitialised) {
  bridgeRecord_->adId = "ad-9";
  ASSERT_TRUE(RunStartup());
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/v2/user", "/v2/open/init", "/v2/open"}));
  EXPECT_EQ(initialized_, 1);
  EXPECT_TRUE(WexoNetwork::isOpenRequestSuccess);
  EXPECT_EQ(bridgeRecord_->created, 1);

  // The bridge exists from after the user request on: only later payloads carry its identifier.
  const auto user = JsonSerializer::TryParse<BaseData>(BodyOf("/v2/user"));
  const auto init = JsonSerializer::TryParse<InitData>(BodyOf("/v2/open/init"));
  const auto open = JsonSerializer::TryParse<OpenData>(BodyOf("/v2/open"));
  ASSERT_TRUE(user && init && open);
  EXPECT_EQ(user->idfa, "");
  EXPECT_EQ(init->idfa, "ad-9");
  EXPECT_TRUE(init->is_first_open);
  EXPECT_EQ(init->user_id, "");  // the init response does not exist yet
  EXPECT_EQ(open->user_id, "u-1");
  EXPECT_EQ(open->user_tag, "whale");
  EXPECT_TRUE(open->update_ab);

  // The text "3" of the init answer is converted on reading, and the same answer has been written
  // to the cache file that a later failed start falls back to.
  EXPECT_EQ(RemoteConfigs::Get<int32_t>("level_frequency"), 3);
  EXPECT_TRUE(engine::Files::Exists(WexoBase::WEXO_REMOTE_DATA_STR));
}

// Init is called twice before the first frame and once after completion, which covers both a
// sequence under way and a finished one. A second run would show as six paths instead of three.
TEST_F(Startup, InitRunsTheSequenceOnce) {
  host_->Init();
  host_->Init();
  ASSERT_TRUE(StepUntil([] { return Wexo::IsInit(); }));
  host_->Init();
  // These frames give a wrongly repeated sequence time to send something before the requests are
  // counted.
  Steps(5);
  EXPECT_EQ(Paths().size(), 3u);
  EXPECT_EQ(initialized_, 1);
}

TEST_F(Startup, AnEmptyApplicationIdNeverStarts) {
  // A default-made settings object takes the place of the fixture's one, and its application id is
  // empty.
  engine_.Assets().Add(WexoSettingsSO::ASSET_NAME, std::make_unique<WexoSettingsSO>());
  WexoBase::Reset();
  host_->Init();
  host_->Init();
  Steps(30);
  // Start-up counts as begun although it can't finish. That is why the second Init adds no second
  // log line and the count stays at 1.
  EXPECT_TRUE(Wexo::IsInitStarted());
  EXPECT_FALSE(Wexo::IsInit());
  EXPECT_EQ(LogCount("(Wexo) APP ID empty"), 1u);
  EXPECT_TRUE(Paths().empty());
}

TEST_F(Startup, ComplianceIsRequiredOnlyWithARealHeader) {
  // The comparison with "null" is case-sensitive: "NULL" is taken as a real header and needs
  // consent. The first case has no user response at all, which must not ask for consent either.
  const std::pair<std::optional<std::string>, bool> cases[] = {
      {std::nullopt, false}, {"", false}, {"null", false}, {"NULL", true}, {"Terms", true}};
  for (const auto& [header, required] : cases) {
    std::optional<UserResponse> user;
    if (header) {
      user.emplace();
      user->compliance_content.header = *header;
    }
    EXPECT_EQ(Wexo::IsComplianceRequired(user), required) << header.value_or("(no response)");
  }
}

TEST_F(Startup, ANullHeaderSkipsTheDialogAndTheInitRequestFollows) {
  // With the prompt switched on, only the "null" header from SetUp can be what keeps the dialog
  // away.
  host_->isEnableCompliancePrompt = true;
  ASSERT_TRUE(RunStartup());
  EXPECT_TRUE(bridgeRecord_->consentPopUps.empty());
  EXPECT_FALSE(Logged("Show Consent Dialog"));
  EXPECT_EQ(Paths().size(), 3u);
}

TEST_F(Startup, OnlyTheConfirmReplyOfTheConsentDialogLetsStartUpGoOn) {
  // The consent flags of the mediation are static, and the loop below expects HasUserConsent to be
  // false until "ok" arrives.
  MediationSDK::Mediation::Reset();
  collector_.Answer("/v2/user", 200, UserAnswer("Your data"));
  host_->isEnableCompliancePrompt = true;
  host_->Init();
  // Start-up pauses at the dialog, so from here on it is the replies that decide whether the init
  // request goes out.
  ASSERT_TRUE(StepUntil([this] { return !bridgeRecord_->consentPopUps.empty(); }));
  EXPECT_EQ(bridgeRecord_->consentPopUps[0],
            (std::vector<std::string>{"Your data", "We count levels.", "Terms", "Privacy", "OK"}));
  EXPECT_TRUE(Logged("Show Consent Dialog"));

  struct Case {
    const char* reply;
    std::vector<std::string> pages;
    size_t dialogs;
  };
  // The rows build on each other and must keep their order. After "tos" there is one page and a
  // second dialog; after "pp" both pages are recorded and a third dialog is up.
  const Case cases[] = {
      {"tos", {"https://example.test/tos"}, 2},
      {"pp", {"https://example.test/tos", "https://example.test/pp"}, 3},
  };
  for (const Case& c : cases) {
    Reply("OnConsentPopUpCallBack", c.reply);
    Steps(10);
    EXPECT_EQ(bridgeRecord_->pages, c.pages) << c.reply;
    EXPECT_EQ(bridgeRecord_->consentPopUps.size(), c.dialogs) << c.reply;
    EXPECT_TRUE(Logged(std::string("callbackNumber ") + c.reply));
    // Still only the user request: opening a page shows the dialog again but neither sends the
    // init request nor gives consent.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/v2/user"})) << c.reply;
    EXPECT_FALSE(MediationSDK::Mediation::HasUserConsent());
  }

  // The confirm reply does two things: it releases the remaining two requests, and it passes the
  // consent settings on to the mediation.
  Reply("OnConsentPopUpCallBack", "ok");
  ASSERT_TRUE(StepUntil([] { return Wexo::IsInit(); }));
  EXPECT_TRUE(host_->isComplianceAccepted);
  EXPECT_EQ(Paths().size(), 3u);
  EXPECT_TRUE(MediationSDK::Mediation::HasUserConsent());
  EXPECT_TRUE(MediationSDK::Mediation::DoNotSell());
  EXPECT_FALSE(MediationSDK::Mediation::IsAgeRestrictedUser());
}

// The order above is kept, and what failed is retried in the background until the open request
// has gone through; the consent dialog is not shown again for a retry.
TEST_F(Startup, FailedStartUpRequestsAreRetriedUntilTheQueueMayFlow) {
  struct Case {
    int userStatus, initStatus;
  };
  // In the first round the user request fails, so no dialog appears before initialisation. In the
  // second it succeeds and brings its dialog, and the init request is the one that fails.
  for (const Case c : {Case{500, 200}, Case{200, 500}}) {
    Wexo::ResetSdk();
    WexoBase::SetBaseUrl(collector_.BaseUrl());
    bridgeRecord_->consentPopUps.clear();
    host_->isEnableCompliancePrompt = true;
    // An acceptance left from the round before would stop the reply further down from being sent,
    // so it is cleared together with the recorded dialogs.
    host_->isComplianceAccepted = false;
    collector_.Answer("/v2/user", c.userStatus, UserAnswer("Your data"));
    collector_.Answer("/v2/open/init", c.initStatus, kInitAnswer);
    // The collector keeps the requests of the earlier round, so this one is judged only by the
    // paths after this index.
    const size_t before = Paths().size();
    host_->Init();
    // Only the dialog of a successful user request needs an answer.
    ASSERT_TRUE(StepUntil([this] { return Wexo::IsInit() || !bridgeRecord_->consentPopUps.empty(); }));
    if (!Wexo::IsInit()) Reply("OnConsentPopUpCallBack", "ok");
    ASSERT_TRUE(StepUntil([] { return Wexo::IsInit(); }));
    // Being initialised does not mean that the service was reached: the SDK is usable here while
    // the open request is still outstanding, and the event below is made in that state.
    EXPECT_FALSE(WexoNetwork::isOpenRequestSuccess);
    Wexo::SendCustomEvent("while away", "1");

    collector_.Answer("/v2/user", 200, UserAnswer("Your data"));
    collector_.Answer("/v2/open/init", 200, kInitAnswer);
    // A user request that succeeds only now brings its dialog now.
    ASSERT_TRUE(StepUntil([this] {
      // Waiting for acceptance to be unset keeps this from answering twice. In the 200/500 round
      // the dialog was already confirmed above, so nothing is sent here.
      if (bridgeRecord_->consentPopUps.size() == 1 && !host_->isComplianceAccepted)
        Reply("OnConsentPopUpCallBack", "ok");
      return WexoNetwork::isOpenRequestSuccess;
    })) << c.userStatus << " " << c.initStatus;
    const auto all = Paths();
    const std::vector<std::string> paths(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_GE(paths.size(), 3u);
    // However many retries came before, the sequence must end with init followed by open. Only the
    // tail is compared because the number of attempts depends on timing.
    EXPECT_EQ(std::vector<std::string>(paths.end() - 2, paths.end()),
              (std::vector<std::string>{"/v2/open/init", "/v2/open"}));
    const std::string retried = c.userStatus != 200 ? "/v2/user" : "/v2/open/init";
    // At least two: the attempt that failed and the one that succeeded.
    EXPECT_GE(std::count(paths.begin(), paths.end(), retried), 2) << retried << " is retried";
    EXPECT_EQ(bridgeRecord_->consentPopUps.size(), 1u) << "asked once";
    // The event made while the service was away now flows, with the user id.
    ASSERT_TRUE(StepUntil([this] { return !Posts().empty(); }));
    // In the 500/200 round the event was made before any user response existed, so the id must
    // have been put in afterwards.
    EXPECT_NE(Posts().back().body.find(R"("user_id":"u-1")"), std::string::npos);
  }
}

TEST_F(Startup, FailedStartUpRequestsFallBackToTheCachedConfiguration) {
  struct Case {
    int userStatus, initStatus;
    std::vector<std::string> paths;
  };
  // A failed user request ends the sequence at once, without an init request. A failed init
  // request ends it before the open request.
  const Case cases[] = {
      {500, 200, {"/v2/user"}},
      {200, 201, {"/v2/user", "/v2/open/init"}},  // only 200 counts for the init request
  };
  for (const Case& c : cases) {
    Wexo::ResetSdk();
    WexoBase::SetBaseUrl(collector_.BaseUrl());
    // The cache must hold a key that the stub's init answer lacks. Reading 12.5 for time_interval
    // then proves that the value came from the file.
    InitResponse earlier;
    earlier.configs = {{"time_interval", "12.5"}};
    ASSERT_TRUE(engine::Files::WriteAllText(WexoBase::WEXO_REMOTE_DATA_STR, JsonSerializer::Serialize(earlier)));
    const size_t before = Paths().size();
    collector_.Answer("/v2/user", c.userStatus, UserAnswer("null"));
    collector_.Answer("/v2/open/init", c.initStatus, kInitAnswer);
    ASSERT_TRUE(RunStartup());
    const auto all = Paths();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.paths);
    EXPECT_DOUBLE_EQ(RemoteConfigs::Get<double>("time_interval"), 12.5);
    EXPECT_FALSE(WexoNetwork::isOpenRequestSuccess);
  }
}

TEST_F(Startup, FocusLostBeforeInitSavesTheQueueWithoutASession) {
  engine_.ReportFocus(true);  // launch
  // The event is queued although the SDK is not initialised; the two log lines are warnings and do
  // not reject it.
  Wexo::SendCustomEvent("early", "1");
  EXPECT_EQ(LogCount("Wexo SDK isn't init!"), 2u);  // the API's check and the payload's
  engine_.ReportFocus(false);
  const auto saved = JsonSerializer::TryParse<QueueData>(engine::Files::ReadAllText(Queue::QUEUE_DATA_FILE).value_or(""));
  ASSERT_TRUE(saved);
  // One entry, the event: losing focus before initialisation adds no session record to the queue.
  ASSERT_EQ(saved->queue.size(), 1u);
  EXPECT_EQ(saved->queue[0].requestType, RequestType::EVENT);
  EXPECT_FALSE(Queue::processQueues);

  engine_.ReportFocus(true);
  EXPECT_TRUE(Queue::processQueues);
  EXPECT_EQ(Queue::PendingCount(), 1u);  // held once: memory and file agree, nothing doubled
  // Numbers start at 0, so the second session has number 1, while the stored counter already holds
  // 2 for the next one.
  EXPECT_EQ(WexoBase::CurrentSession().session_num, 1);  // launch and one trip: two sessions
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WEXO_SESSION_NUM", 0), 2);
}

TEST_F(Startup, FocusLostAfterInitClosesTheSessionAndHandsEverythingToTheBridge) {
  engine_.ReportFocus(true);
  ASSERT_TRUE(RunStartup());
  Steps(3);
  Wexo::SendCustomEvent("in session", "7");
  Wexo::SendCustomEvent("another", "7");
  const size_t before = Posts().size();
  engine_.ReportFocus(false);

  std::vector<std::string> kinds;
  // Cutting off the base address leaves just the endpoint, so the comparison does not depend on
  // where the stub listens.
  for (size_t i = before; i < Posts().size(); ++i) kinds.push_back(Posts()[i].url.substr(collector_.BaseUrl().size()));
  // The session record comes last, behind the events that were made during it. The lookups below
  // rely on this: back() is the session and index before is the first event.
  EXPECT_EQ(kinds, (std::vector<std::string>{"/v2/data/event", "/v2/data/event", "/v2/data/session"}));
  const auto session = JsonSerializer::TryParse<SessionData>(Posts().back().body);
  const auto event = JsonSerializer::TryParse<EventData>(Posts()[before].body);
  ASSERT_TRUE(session && event);
  EXPECT_EQ(session->user_id, "u-1");
  EXPECT_GT(session->end_time, 0);
  // The stamps are in milliseconds and the duration in seconds, so a difference of 1500 must give
  // about 1.5. The tolerance allows the two to be measured up to 51 ms apart.
  EXPECT_NEAR(session->duration, static_cast<double>(session->end_time - session->start_time) / 1000.0, 0.051);
  EXPECT_LT(session->order, event->order);  // taken when the session began
  // Handed over but not confirmed yet (this bridge never answers): all three stay in the file.
  const auto saved = JsonSerializer::TryParse<QueueData>(engine::Files::ReadAllText(Queue::QUEUE_DATA_FILE).value_or(""));
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->queue.size(), 3u);
  EXPECT_EQ(saved->queue.back().requestType, RequestType::SESSION);
}

TEST_F(Startup, ReportsMadeWhileStartingWaitForTheUserIdAndAreSentWithIt) {
  Wexo::SendProgressionData(LevelEvent::Start, "1", CustomData{});
  ASSERT_EQ(Queue::requestQueue.size(), 1u);
  EXPECT_EQ(Queue::requestQueue[0].userId, "");
  // The text is copied now because the entry may leave the queue once it has been sent. It is the
  // reference for what must not change.
  const std::string built = Queue::requestQueue[0].data;
  ASSERT_TRUE(RunStartup());
  Steps(5);
  ASSERT_EQ(Posts().size(), 1u);
  const auto sent = JsonSerializer::TryParse<ProgressionData>(Posts()[0].body);
  const auto before = JsonSerializer::TryParse<ProgressionData>(built);
  ASSERT_TRUE(sent && before);
  EXPECT_EQ(sent->user_id, "u-1");
  EXPECT_EQ(sent->country_code, "DE");
  EXPECT_EQ(sent->ab_test_id, "ab-1");
  // Building the record anew would take another order number and a later creation date. Equal
  // values show that the stored text was completed instead.
  EXPECT_EQ(sent->order, before->order) << "only the missing user fields change";
  EXPECT_EQ(sent->type, "start");
  EXPECT_EQ(sent->creation_date, before->creation_date);
}

TEST_F(Startup, ASecondSdkComponentRemovesItsOwnObject) {
  engine::Ref<engine::GameObject> later = engine_.world().CreateObject("Wexo");
  later->AddComponent<Wexo>();
  // The removal is checked only after a frame. The reference then tests false because its object
  // is gone, while the first component stays the instance.
  engine_.Step();
  EXPECT_FALSE(later);
  EXPECT_EQ(Wexo::Instance(), host_);
  EXPECT_TRUE(host_->IsAlive());
}

TEST_F(Startup, WithoutTheSdkComponentTheApiDoesNothing) {
  engine::Destroy(host_->gameObject());
  // The step lets the destruction take effect, so the two calls below find no component. Each logs
  // once and queues nothing.
  engine_.Step();
  Wexo::SendCustomEvent("lost", "1");
  Wexo::SendTransactionEvent("coins", 5, 10, "shop");
  EXPECT_TRUE(Queue::requestQueue.empty());
  EXPECT_EQ(LogCount("Wexo Prefab Missing!"), 2u);
}

TEST_F(Startup, BridgeMessagesReachTheComponentByName) {
  std::vector<IDFAStatus> statuses;
  host_->OnSetConsentStatus.Add([&](IDFAStatus s) { statuses.push_back(s); });
  int alerts = 0;
  host_->OnShowAlertCallBack.Add([&] { ++alerts; });
  // Names match exactly. The lower-case "authorized" and the empty text are unknown and are
  // reported as NotDetermined, yet ConsentStatus keeps the raw text as it came.
  const std::pair<const char*, IDFAStatus> cases[] = {
      {"Authorized", IDFAStatus::Authorized}, {"Denied", IDFAStatus::Denied},
      {"Restricted", IDFAStatus::Restricted}, {"NotDetermined", IDFAStatus::NotDetermined},
      {"authorized", IDFAStatus::NotDetermined}, {"", IDFAStatus::NotDetermined}};
  for (const auto& [text, status] : cases) {
    // Cleared for each case, so the comparison also fails if one message raises the event twice.
    statuses.clear();
    Reply("SetConsentStatus", text);
    engine_.Step();
    EXPECT_EQ(WexoBase::ConsentStatus, text);
    EXPECT_EQ(statuses, std::vector<IDFAStatus>{status}) << '"' << text << '"';
  }
  Reply("ShowAlertCallBack", "");
  engine_.Step();
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(EventData::CreateEventData().consent_status, "");  // the last status goes into later payloads
}

TEST_F(Startup, OfflineDialogIsMadeOnceAndItsRetryButtonHidesIt) {
  engine::ui::RegisterComponents(engine_.Registry());
  RegisterComponents(engine_.Registry());
  WexoNetwork::ShowNetworkOfflineDialog();
  // The argument true includes inactive objects, so the prompt is found whether or not it is
  // showing.
  NetworkOfflinePrompt* prompt = host_->gameObject().GetComponentInChildren<NetworkOfflinePrompt>(true);
  ASSERT_TRUE(prompt);
  ASSERT_TRUE(prompt->targetButton);
  EXPECT_TRUE(prompt->gameObject().ActiveInHierarchy());

  prompt->targetButton->Click();  // the service is reachable again: nothing to show
  EXPECT_FALSE(prompt->gameObject().ActiveSelf());

  // The second call must show the hidden prompt again rather than build another. The final count
  // includes inactive ones, so a leftover copy would be noticed.
  WexoNetwork::ShowNetworkOfflineDialog();
  EXPECT_TRUE(prompt->gameObject().ActiveSelf());
  EXPECT_EQ(host_->gameObject().GetComponentsInChildren<NetworkOfflinePrompt>(true).size(), 1u);
}

}  // namespace
