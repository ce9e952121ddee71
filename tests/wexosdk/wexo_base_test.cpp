// The SDK's static context, payload builders and request addresses.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/engine/storage/storage_test_support.h"
#include "tests/wexosdk/wexo_fixture.h"
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/open_data.h"
#include "wexosdk/datamodels/session_data.h"
#include "wexosdk/datamodels/transaction_data.h"
#include "engine/scene/resources.h"
#include "engine/storage/files.h"
#include "engine/storage/player_prefs.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_request.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using RequestType = WexoRequest::RequestType;
using wexo_test::WexoFixture;

// Exercises the static context in WexoBase and what is built from it: stored counters, payloads,
// request addresses, settings, the signing secret and the current session. That context is shared
// by the whole process, so the fixture resets it around each test; Reset keeps the stored
// counters, which lets a test imitate a new run. Numbers from Order and SessionNumber flow into
// the payload builders, and WexoRequest turns a payload into text. Reading a counter consumes a
// number, so expected values depend on the exact sequence of calls. The tests about how a run ends
// create their own folder and engine instead.
class Counters : public WexoFixture {};

TEST_F(Counters, FreshStoreStartsOrderAtOneAndSessionsAtZero) {
  EXPECT_EQ(WexoBase::Order(), 1);
  EXPECT_EQ(WexoBase::Order(), 2);
  EXPECT_EQ(WexoBase::SessionNumber(), 0);
  EXPECT_EQ(WexoBase::SessionNumber(), 1);
  // The order counter's mark runs ahead of what was handed out; sessions are written through.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WEXO_ORDER", 0), 1 + WexoBase::ORDER_RESERVE);
  // The stored value is the next number to hand out: after 0 and 1 it is 2.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WEXO_SESSION_NUM", 0), 2);
  // Saving pulls the order mark back from 1 + ORDER_RESERVE to 3, the real next number, so the
  // numbers still reserved are not lost.
  WexoBase::SaveCounters();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WEXO_ORDER", 0), 3) << "a clean end leaves no gap";
  EXPECT_EQ(WexoBase::Order(), 3);
}

// The mark is written again exactly when the numbers reserved run out, and never lags them.
TEST_F(Counters, OrderMarkStaysAheadOfEveryNumberHandedOut) {
  int64_t last = 0;
  // Covers three full reserves and one number more. The last number, 3 * ORDER_RESERVE + 1, is the
  // first of a fourth block and forces a new mark, which the check after the loop expects.
  for (int64_t i = 1; i <= 3 * WexoBase::ORDER_RESERVE + 1; ++i) {
    last = WexoBase::Order();
    ASSERT_EQ(last, i);
    // The comparison is strict because a new run starts at the stored mark itself; a mark equal to
    // the last number would hand that number out twice.
    ASSERT_GT(engine::PlayerPrefs::GetInt("WEXO_ORDER", 0), last) << "after number " << i;
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("WEXO_ORDER", 0), last + WexoBase::ORDER_RESERVE);
}

// What a new run's engine sees after the last one ended in its own process.
int64_t NextOrderInFolder(const std::filesystem::path& folder) {
  // Dropping the static state first makes Order read the mark stored in this folder instead of
  // continuing a count in memory. The Reset at the end keeps this engine's counter from leaking
  // into the caller.
  WexoBase::Reset();
  engine::Engine engine(wexo_test::TestEngineConfig(folder));
  const int64_t next = WexoBase::Order();
  WexoBase::Reset();
  return next;
}

// A run killed with SIGKILL after building payloads: the next run's numbers start above every
// number the killed run handed out (no payload order repeats), and the other preferences it
// committed are all there.
TEST(CountersAcrossRuns, KilledRunNeverRepeatsAnOrderAndKeepsItsCommittedPreferences) {
  // The counts sit around the edge of a reserve, where the mark is rewritten: the first number,
  // one before the edge, on it, one past it, and well into a fourth block.
  for (const int payloads : {1, int{WexoBase::ORDER_RESERVE} - 1, int{WexoBase::ORDER_RESERVE},
                             int{WexoBase::ORDER_RESERVE} + 1, 3 * int{WexoBase::ORDER_RESERVE} + 5}) {
    SCOPED_TRACE(std::to_string(payloads) + " payloads before the kill");
    wexo_test::TempFolder folder;
    const std::filesystem::path path = folder.Path();
    // SIGKILL cannot be caught, so no destructor or clean-up runs in the child and only what it
    // has already stored can survive. A separate process keeps the test runner alive.
    const int status = storage_test::RunInChild([&path, payloads] {
      WexoBase::Reset();
      engine::Engine engine(wexo_test::TestEngineConfig(path));
      int64_t last = 0;
      for (int i = 0; i < payloads; ++i) {
        BaseData payload;
        payload.CreateBaseData(1);
        last = payload.order;
      }
      // Codes 2 and 3 stand for wrong numbering and for a signal that did not kill. Either would
      // be a normal exit, which the WIFSIGNALED check rejects while printing the status.
      if (last != payloads) return 2;
      engine::PlayerPrefs::SetInt("ReachedLevel", 7);
      engine::PlayerPrefs::SetString("User_Journey-Latest_Report", "Journey_3_Completed");
      std::raise(SIGKILL);
      return 3;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // Gaps are allowed after a kill, repeats are not. After one payload the mark is ORDER_RESERVE
    // + 1, so the next run starts there and the numbers from 2 to ORDER_RESERVE are skipped.
    EXPECT_GT(NextOrderInFolder(path), payloads);
    // A new engine on the same folder has to load the preferences from storage, as the child's
    // memory is gone.
    engine::Engine engine(wexo_test::TestEngineConfig(path));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("ReachedLevel"), 7);
    EXPECT_EQ(engine::PlayerPrefs::GetString("User_Journey-Latest_Report"), "Journey_3_Completed");
  }
}

// A run that ends cleanly (the SDK's object destroyed with its scene) leaves no gap.
TEST(CountersAcrossRuns, CleanEndContinuesWithTheNextNumber) {
  wexo_test::TempFolder folder;
  WexoBase::Reset();
  int64_t last = 0;
  {
    // The engine lives in an inner scope so that it and its scene are destroyed, and the counter
    // saved, before the folder is opened again below.
    engine::Engine engine(wexo_test::TestEngineConfig(folder.Path()));
    auto* sdk = engine.world().CreateObject(Wexo::OBJECT_NAME)->AddComponent<Wexo>();
    sdk->initManually = true;
    engine.Step();  // (the SDK may report something of its own here)
    // The step above may already have used some numbers, so the first one seen here serves as the
    // base. Five numbers are taken, first to first + 4.
    const int64_t first = WexoBase::Order();
    for (int64_t i = 1; i < 5; ++i) EXPECT_EQ(WexoBase::Order(), first + i);
    last = first + 4;
  }
  // No Reset in between: the SDK's own end saved the counter.
  EXPECT_EQ(NextOrderInFolder(folder.Path()), last + 1);
}

TEST_F(Counters, StoredCountersContinueAcrossRuns) {
  // The stored value is the next number to use, not the last one used, so 41 itself comes back.
  engine::PlayerPrefs::SetInt("WEXO_ORDER", 41);
  engine::PlayerPrefs::SetInt("WEXO_SESSION_NUM", 7);
  WexoBase::Reset();  // a new run keeps the stored counters
  EXPECT_EQ(WexoBase::Order(), 41);
  EXPECT_EQ(WexoBase::SessionNumber(), 7);
}

TEST_F(Counters, CountersCrossThe32BitLimitWithoutOverflow) {
  constexpr int64_t kMax = 2147483647;
  for (const char* key : {"WEXO_ORDER", "WEXO_SESSION_NUM"}) {
    SCOPED_TRACE(key);
    // Picks the counter that belongs to the key, so both go through the same steps.
    auto consume = [&] { return std::string(key) == "WEXO_ORDER" ? WexoBase::Order() : WexoBase::SessionNumber(); };
    // The preference is written as a 32-bit value, so the test starts one below the limit and
    // crosses it by counting.
    engine::PlayerPrefs::SetInt(key, static_cast<int32_t>(kMax - 1));
    EXPECT_EQ(consume(), kMax - 1);
    EXPECT_EQ(consume(), kMax);
    EXPECT_EQ(consume(), kMax + 1);
    WexoBase::Reset();  // a new run continues from the stored value
    // The order counter's mark had run ahead, yet the count goes on at kMax + 2: Reset leaves no
    // gap, unlike a kill.
    EXPECT_EQ(consume(), kMax + 2);
  }
  // The order counter stopped at kMax + 2 in the first round, and the session round did not touch
  // it, so this payload gets 2147483647 + 3 = 2147483650. The JSON must show it as plain digits,
  // neither wrapped to a negative number nor written with an exponent.
  BaseData payload;
  payload.CreateBaseData(1);
  EXPECT_EQ(payload.order, kMax + 3);
  EXPECT_NE(JsonSerializer::Serialize(payload).find("\"order\":2147483650"), std::string::npos);
}

TEST_F(Counters, FirstPayloadHasOrderOneAndFirstSessionsCountUp) {
  BaseData first;
  first.CreateBaseData(123);
  EXPECT_EQ(first.order, 1);
  EXPECT_EQ(first.session_id, 123);
  EXPECT_EQ(first.session_num, 0);  // untouched by CreateBaseData

  // A session draws from both counters: s0 gets session number 0 and order 2, because the payload
  // above already took order 1.
  const SessionData s0 = SessionData::CreateSessionData();
  const SessionData s1 = SessionData::CreateSessionData();
  EXPECT_EQ(s0.session_num, 0);
  EXPECT_EQ(s1.session_num, 1);
  EXPECT_EQ(s0.session_id, s0.start_time);
  EXPECT_EQ(s0.order, 2);
}

class Builders : public WexoFixture {};

TEST_F(Builders, CommonFieldsAreFilled) {
  WexoBase::ConsentStatus = "Authorized";
  BaseData data;
  data.CreateBaseData(5);
  EXPECT_EQ(data.platform, "android");
  EXPECT_EQ(data.sdk_version, "v0.1.3");
  EXPECT_EQ(data.api, "v2");
  EXPECT_EQ(data.consent_status, "Authorized");
  EXPECT_EQ(data.build_no, "");  // no device bridge
  EXPECT_EQ(data.idfa, "");
  EXPECT_EQ(data.lang.size(), 2u);
  EXPECT_TRUE(data.connection_type == "wifi" || data.connection_type == "cellular" ||
              data.connection_type == "notReachable");
  // The bound is in milliseconds. A stamp in seconds would be about a thousand times smaller and
  // fail.
  EXPECT_GT(data.creation_date, 1600000000000);
  EXPECT_TRUE(data.user_labels.empty());
}

TEST_F(Builders, UserAndInitPayloadsCarryNoResponseFieldsBeforeBothResponses) {
  InitResponse init;
  init.ab_test_id = "ab";
  init.user_tag = "tag";
  init.is_debug = true;
  UserResponse user;
  user.user_id = "u-9";
  user.country_code = "TR";

  WexoBase::_InitResponse = init;  // only one response: nothing is copied
  BaseData userPayload;
  userPayload.CreateBaseData(WexoBase::CurrentSession().start_time);
  EXPECT_EQ(userPayload.session_num, 0);
  EXPECT_EQ(userPayload.user_id, "");
  EXPECT_EQ(userPayload.ab_test_id, "");
  EXPECT_EQ(userPayload.country_code, "");
  EXPECT_FALSE(userPayload.is_debug);
  EXPECT_EQ(userPayload.user_tag, "NO_TAG");

  // With both answers present, the builder copies the user id and country from the user answer,
  // and the test group, tag and debug flag from the init answer. The session id and number come
  // from the current session instead.
  WexoBase::_UserResponse = user;
  EventData event = EventData::CreateEventData();
  EXPECT_EQ(event.user_id, "u-9");
  EXPECT_EQ(event.country_code, "TR");
  EXPECT_EQ(event.ab_test_id, "ab");
  EXPECT_EQ(event.user_tag, "tag");
  EXPECT_TRUE(event.is_debug);
  EXPECT_EQ(event.session_id, WexoBase::CurrentSession().start_time);
  EXPECT_EQ(event.session_num, WexoBase::CurrentSession().session_num);
}

TEST_F(Builders, InitAndOpenTakeTheCurrentSessionNumber) {
  // Uses up number 0 before a session exists, so the session created on the next line gets 1. A
  // builder that left session_num at its default of 0 would then be noticed.
  WexoBase::SessionNumber();  // the stored counter is at 1 now
  const int64_t start = WexoBase::CurrentSession().start_time;
  InitData init;
  // Set before the builder runs, because CreateInitData must leave the caller's value alone.
  init.is_first_open = true;
  init.CreateInitData(start);
  EXPECT_EQ(init.session_num, 1);
  EXPECT_TRUE(init.is_first_open);

  InitResponse initResponse;
  initResponse.update_ab = false;
  UserResponse userResponse;
  userResponse.is_first_open = false;
  OpenData open;
  // The update_ab flag is taken from the first answer and is_first_open from the second. Both are
  // passed as arguments, as WexoBase holds no responses in this test.
  open.CreateOpenData(start, initResponse, userResponse);
  EXPECT_FALSE(open.is_first_open);
  EXPECT_FALSE(open.update_ab);
  EXPECT_EQ(open.session_num, 1);
  EXPECT_EQ(open.session_id, start);
}

TEST_F(Builders, RecordsReadThePlayerLevelWhenBuilt) {
  engine::PlayerPrefs::SetString("Wexo_Player_Game_Level", "5");
  // The level is copied into the record when it is built, so the later change to 6 leaves this one
  // at 5.
  EventData atFive = EventData::CreateEventData();
  engine::PlayerPrefs::SetString("Wexo_Player_Game_Level", "6");
  EXPECT_EQ(atFive.level, "5");
  EXPECT_EQ(TransactionData::CreateTransactionData("coins", 10, 110, "shop").level, "6");
}

TEST_F(Builders, TransactionCarriesTheGivenValues) {
  // The amount keeps its sign, so spending is negative, and the final amount is stored as given.
  const TransactionData t = TransactionData::CreateTransactionData("coins", -30, 70, "upgrade");
  EXPECT_EQ(t.type, "coins");
  EXPECT_EQ(t.amount, -30);
  EXPECT_EQ(t.final_amount, 70);
  EXPECT_EQ(t.source, "upgrade");
}

TEST_F(Builders, SessionDurationRoundsSinglePrecisionSecondsToEven) {
  struct Case {
    int64_t milliseconds;
    double seconds;
  };
  // 1250 ms is 12.5 tenths, a tie that goes to the even 12; 1350 ms is 13.5 and goes to 14. 1251
  // ms is past the midpoint and rounds up to 1.3.
  const Case cases[] = {{1234, 1.2}, {1250, 1.2}, {1350, 1.4}, {0, 0.0}, {1251, 1.3}, {3600000, 3600.0}};
  for (const Case& c : cases) {
    SessionData session;
    // Near this value, neighbouring single-precision numbers lie 131072 apart, so the difference
    // must be taken in integers before it is converted to seconds.
    session.start_time = 1700000000000;
    session.AssignEndTimeAndDuration(session.start_time + c.milliseconds);
    EXPECT_EQ(session.end_time, session.start_time + c.milliseconds);
    EXPECT_DOUBLE_EQ(session.duration, c.seconds) << c.milliseconds << " ms";
  }
}

TEST(UtcOffset, HoursMinutesSecondsWithSignOnlyWhenNegative) {
  EXPECT_EQ(FormatUtcOffset(330), "05:30:00");
  EXPECT_EQ(FormatUtcOffset(0), "00:00:00");
  EXPECT_EQ(FormatUtcOffset(-300), "-05:00:00");
  // The input is in minutes. The sign is written once and both parts come from the magnitude: 570
  // = 9 * 60 + 30. Rounding the hours down instead would give -10.
  EXPECT_EQ(FormatUtcOffset(-570), "-09:30:00");
  EXPECT_EQ(FormatUtcOffset(840), "14:00:00");
}

class Requests : public WexoFixture {};

TEST_F(Requests, AddressesByKind) {
  // The trailing slash must be dropped, or the addresses below would contain a double slash before
  // v2.
  WexoBase::SetBaseUrl("http://collector.test:9000/");
  struct Case {
    int type;
    const char* url;
  };
  // Kinds are plain integers here so that values without a name, 10 and -1, can be cast and tried.
  // A kind that has no address gives an empty string and does not throw.
  const Case cases[] = {
      {0, "http://collector.test:9000/v2/user"},
      {1, "http://collector.test:9000/v2/open/init"},
      {2, "http://collector.test:9000/v2/data/session"},
      {3, "http://collector.test:9000/v2/open"},
      {4, "http://collector.test:9000/v2/data/progression"},
      {5, "http://collector.test:9000/v2/data/event"},
      {6, "http://collector.test:9000/v2/data/monitoring"},
      {7, "http://collector.test:9000/v2/data/revenue"},
      {8, ""},  // TEST
      {9, "http://collector.test:9000/v2/data/transaction"},
      {10, ""},
      {-1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WexoRequest::GetRequestUrl(static_cast<RequestType>(c.type)), c.url) << c.type;
}

TEST_F(Requests, DefaultBaseAddressIsTheLocalCollector) {
  EXPECT_EQ(WexoRequest::GetRequestUrl(RequestType::USER), "http://127.0.0.1:8787/v2/user");
  WexoBase::SetBaseUrl("https://a.test");
  EXPECT_EQ(WexoRequest::GetRequestUrl(RequestType::OPEN), "https://a.test/v2/open");
  WexoBase::SetBaseUrl("");
  EXPECT_EQ(WexoRequest::GetRequestUrl(RequestType::OPEN), "http://127.0.0.1:8787/v2/open");
}

TEST_F(Requests, PayloadIsSerialisedWhenTheRequestIsMade) {
  EventData event;
  event.type = "level-restarted";
  event.user_id = "u-1";
  const WexoRequest request(RequestType::EVENT, event);
  // The request holds finished text, not a reference to the event, so this change must not reach
  // it.
  event.type = "changed later";
  EXPECT_EQ(request.requestType, RequestType::EVENT);
  EXPECT_EQ(request.url, WexoRequest::GetRequestUrl(RequestType::EVENT));
  EXPECT_EQ(request.userId, "u-1");
  // A new request counts as never tried; WexoNetwork::Post raises the count and sets the time on
  // hand-over.
  EXPECT_EQ(request.tryCount, 0);
  EXPECT_EQ(request.lastTryTS, 0);
  EXPECT_NE(request.data.find(R"("type":"level-restarted")"), std::string::npos);
  EXPECT_EQ(request.data.find("changed later"), std::string::npos);
}

TEST_F(Requests, KindNames) {
  EXPECT_EQ(WexoRequest::RequestTypeName(RequestType::EVENT), "EVENT");
  EXPECT_EQ(WexoRequest::RequestTypeName(RequestType::TRANSACTION), "TRANSACTION");
  // A value without a name is printed as its number.
  EXPECT_EQ(WexoRequest::RequestTypeName(static_cast<RequestType>(12)), "12");
}

class Settings : public WexoFixture {};

TEST_F(Settings, AppIdAndBaseAddressComeFromTheSettingsAsset) {
  EXPECT_EQ(WexoBase::AppID(), "boltdrift-dev");
  EXPECT_EQ(WexoBase::BaseUrl(), "http://127.0.0.1:8787");
  WexoBase::SetAppID("other");
  EXPECT_EQ(WexoBase::AppID(), "other");
  // All trailing slashes go, not just one.
  WexoBase::SetBaseUrl("http://10.0.0.2:9000//");
  EXPECT_EQ(WexoBase::BaseUrl(), "http://10.0.0.2:9000");
}

TEST(SettingsWithoutEngine, DefaultsApplyWhenNoAssetCanBeLoaded) {
  // There is no fixture here, so the test clears what earlier tests left in the static context,
  // and at its end clears the defaults it caused to be loaded.
  WexoBase::Reset();
  EXPECT_EQ(WexoBase::AppID(), "");
  EXPECT_EQ(WexoBase::BaseUrl(), WexoBase::DEFAULT_BASE_URL);
  WexoBase::Reset();
}

TEST(SettingsAsset, CommittedAssetCarriesNoSecret) {
  const auto settings = engine::Resources(std::filesystem::path(BOLT_ASSETS_DIR) / "resources")
                            .ReadText("WexoSettings.json");
  ASSERT_TRUE(settings);
  // The first search catches a setting whose name contains the word, the second catches the
  // development value under whatever name it is stored.
  EXPECT_EQ(settings->find("Secret"), std::string::npos);
  EXPECT_EQ(settings->find(WexoBase::DEVELOPMENT_APP_SECRET), std::string::npos);
}

class Secrets : public WexoFixture {
 protected:
  void TearDown() override {
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    unsetenv(WexoBase::APP_SECRET_ENV);
    WexoFixture::TearDown();
  }
};

TEST_F(Secrets, EnvironmentWinsOverTheDevelopmentDefault) {
  // The machine running the tests may have the variable set, which would hide the default.
  unsetenv(WexoBase::APP_SECRET_ENV);
  EXPECT_EQ(WexoBase::AppSecret(), "boltdrift-dev-secret");
  // Reset discards what the context holds, so that the next call looks the secret up again from
  // the changed environment.
  WexoBase::Reset();
  setenv(WexoBase::APP_SECRET_ENV, "from-env", 1);
  EXPECT_EQ(WexoBase::AppSecret(), "from-env");
  WexoBase::Reset();
  setenv(WexoBase::APP_SECRET_ENV, "", 1);  // set but empty counts as not set
  EXPECT_EQ(WexoBase::AppSecret(), "boltdrift-dev-secret");
}

TEST_F(Secrets, DataFolderFileComesBetweenEnvironmentAndDefault) {
  unsetenv(WexoBase::APP_SECRET_ENV);
  ASSERT_TRUE(engine::Files::WriteAllText("app-secret", "  from-file\n"));
  EXPECT_EQ(WexoBase::AppSecret(), "from-file");  // surrounding blanks are not part of it
  WexoBase::Reset();
  setenv(WexoBase::APP_SECRET_ENV, "from-env", 1);
  EXPECT_EQ(WexoBase::AppSecret(), "from-env");
  WexoBase::Reset();
  unsetenv(WexoBase::APP_SECRET_ENV);
  // Once the blanks are trimmed nothing is left, so the file counts as absent and the default
  // applies.
  ASSERT_TRUE(engine::Files::WriteAllText("app-secret", "\n"));
  EXPECT_EQ(WexoBase::AppSecret(), "boltdrift-dev-secret");
}

class Session : public WexoFixture {};

TEST_F(Session, CurrentSessionIsCreatedOnceAndCanBeReplaced) {
  const int64_t number = WexoBase::CurrentSession().session_num;
  // Creating a session consumes a session number, so an unchanged number shows that the same
  // session was returned.
  EXPECT_EQ(WexoBase::CurrentSession().session_num, number);
  WexoBase::SetCurrentSession(SessionData::CreateSessionData());
  EXPECT_EQ(WexoBase::CurrentSession().session_num, number + 1);
}

}  // namespace
