// Every report goes to the publisher first and then to the studio SDK; event parameters become
// the studio SDK's typed custom data.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/storage/player_prefs.h"
#include "framework/analytics/analytics_manager.h"
#include "tests/shell/shell_fixture.h"

namespace {

using OlvantaSDK::Olvanta;
using Qarv::Vantle::Analytics::AnalyticsManager;
using Qarv::Vantle::Analytics::EventParameter;
using Kind = WexoSDK::WexoRequest::RequestType;
using shell_test::ShellTest;
using Value = WexoSDK::CustomData::Value;

// Calls AnalyticsManager's static reports and reads back what each SDK recorded: the publisher's
// calls from Olvanta::SentEvents() and the studio SDK's requests from StudioReports(). Both
// records keep growing until cleared, so a test that first starts a level clears the queue before
// making the report it checks. Tests on this fixture run with a studio SDK that counts as started.
// The two conversion tests at the end use ShellTest directly, because they look only at the
// CustomData that is built and at the captured log.
class ReportsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    AddStudioSdk(true);
  }
  /// A fresh, started studio SDK (no level in progress, nothing queued).
  void FreshStudioSdk() {
    // The flags are set after the reset and by hand, so the SDK counts as started without its Init
    // being called.
    WexoSDK::Wexo::ResetSdk();
    WexoSDK::Wexo::isInitStarted = WexoSDK::Wexo::isInit = true;
  }
};

TEST_F(ReportsTest, EachReportGoesToThePublisherThenTheStudioSdk) {
  // The prompt and journey reports take no level argument, so their rows expect this stored 12.
  // The custom row passes 5 itself and expects 5 on both sides.
  engine::PlayerPrefs::SetInt("CurrentLevel", 12);
  // One report with what each SDK must record for it. Every row expects exactly one record per
  // SDK.
  struct Case {
    const char* what;
    std::function<void()> before;  // puts the SDK's level tracking where the report makes sense
    std::function<void()> report;
    Olvanta::Kind publisherKind;
    const char* publisherName;
    int publisherLevel;
    Kind studioKind;
    const char* studioType;
    const char* studioLevelOrData;  // "level" of a progression, "custom_data" of an event
  };
  // Serves as the report of the first row and as the preparation of the fail and complete rows.
  // The complete row starts level 3 but completes 7 and expects 7, so the level must come from the
  // call and not from the level in progress.
  auto start = [] { AnalyticsManager::LogLevelStartEvent(3); };
  const Case cases[] = {
      {"start", nullptr, start, Olvanta::Kind::LevelStarted, "", 3, Kind::PROGRESSION, "start", "3"},
      {"fail", start, [] { AnalyticsManager::LogLevelFailEvent(3, {}); }, Olvanta::Kind::LevelFailed, "", 3, Kind::PROGRESSION, "fail", "3"},
      {"complete", start, [] { AnalyticsManager::LogLevelCompleteEvent(7, {{"moveCount", 12}}); }, Olvanta::Kind::LevelCompleted, "", 7,
       Kind::PROGRESSION, "complete", "7"},
      {"custom", nullptr, [] { AnalyticsManager::CustomEvent("level-restarted", 5); }, Olvanta::Kind::Event, "level-restarted", 5,
       Kind::EVENT, "level-restarted", "5"},
      {"offered", nullptr, [] { AnalyticsManager::LogPromptOfferedEvent("starter"); }, Olvanta::Kind::Event, "prompt_offered_starter",
       12, Kind::EVENT, "prompt_offered_starter", "12"},
      {"declined", nullptr, [] { AnalyticsManager::LogPromptDeclinedEvent("starter"); }, Olvanta::Kind::Event, "prompt_decline_starter",
       12, Kind::EVENT, "prompt_decline_starter", "12"},
      {"journey", nullptr, [] { AnalyticsManager::LogJourneyEvent("004", "begin"); }, Olvanta::Kind::Event, "004_journey_begin", 12,
       Kind::EVENT, "004_journey_begin", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A level left in progress by the previous row would otherwise carry over into this one.
    FreshStudioSdk();
    if (c.before) c.before();
    // Clearing comes after the preparation: the start report it made is dropped, while the level
    // it put in progress stays.
    Olvanta::ClearSent();
    WexoSDK::RequestQueueSystem::requestQueue.clear();
    // What the studio SDK had queued at the moment the publisher got the call.
    std::optional<size_t> queuedWhenPublisherCalled;
    // The publisher logs a line beginning "(Olvanta)" during its call, which gives a hook into the
    // middle of the report. The rfind at position 0 is a prefix test, so text that merely contains
    // the tag is ignored.
    auto key = engine::Log::MessageReceived().Add([&](const std::string& text, const std::string&, engine::LogType) {
      if (text.rfind("(Olvanta)", 0) == 0) queuedWhenPublisherCalled = StudioReports().size();
    });
    c.report();
    // The handler captures this pass's locals by reference, so it must be gone before they are.
    engine::Log::MessageReceived().Remove(key);

    ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
    const auto& p = Olvanta::SentEvents()[0];
    EXPECT_EQ(p.kind, c.publisherKind);
    EXPECT_EQ(p.name, c.publisherName);
    EXPECT_EQ(p.level, c.publisherLevel);
    EXPECT_TRUE(p.parameters.empty()) << "the publisher never gets the parameters";
    // The optional stays empty if no publisher line was logged, so this fails for a missing call
    // as well as for a studio request queued too early.
    EXPECT_EQ(queuedWhenPublisherCalled, std::optional<size_t>(0)) << "the publisher is called first";

    auto reports = StudioReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, c.studioKind);
    EXPECT_EQ(reports[0].body["type"], c.studioType);
    // The two request kinds carry the number under different keys, and in both it is text: level 5
    // of the custom event is "5" under custom_data.
    EXPECT_EQ(reports[0].body[c.studioKind == Kind::PROGRESSION ? "level" : "custom_data"], c.studioLevelOrData);
  }
}

TEST_F(ReportsTest, LevelCompleteCarriesTheMoveCounts) {
  AnalyticsManager::LogLevelStartEvent(7);
  // Drops the request of the level start, so that the completion is the only one left to count.
  WexoSDK::RequestQueueSystem::requestQueue.clear();
  AnalyticsManager::LogLevelCompleteEvent(7, {{"moveCount", 12}, {"wrongMoveCount", 3}});
  auto reports = StudioReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].body["type"], "complete");
  EXPECT_EQ(reports[0].body["level"], "7");
  // The integers arrive as JSON strings: 12 is sent as "12".
  EXPECT_EQ(reports[0].CustomData(), nlohmann::json({{"moveCount", "12"}, {"wrongMoveCount", "3"}}));
}

TEST_F(ReportsTest, ARepeatedParameterNameIsAnErrorAfterThePublisherCall) {
  EXPECT_THROW(AnalyticsManager::LogLevelStartEvent(2, {{"a", 1}, {"a", 2}}), std::invalid_argument);
  // The exception comes from preparing the studio data, so the publisher call already made stays
  // recorded while nothing is queued for the studio SDK.
  EXPECT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_TRUE(StudioReports().empty());
}

// Stands for a game's own enumeration. Hard is expected as the text "Hard", not as its number 1.
enum class Difficulty { Easy = 0, Hard = 1 };
const char* ToString(Difficulty d) { return d == Difficulty::Hard ? "Hard" : "Easy"; }
struct Opaque {};

TEST_F(ShellTest, ParametersAreAddedByTheirExactType) {
  // A typed null pointer takes a different overload from the plain nullptr of the "absent" row.
  // Both must end as a skipped parameter.
  const char* nullText = nullptr;
  struct Case {
    const char* what;
    EventParameter parameter;
    std::optional<Value> added;  // nullopt: skipped with the error line
  };
  // The type decides, not the value: 5LL is added, while 5u and short{5} are refused although both
  // would fit an int. The 1 << 40 row does not fit 32 bits, so a narrowing on the way would show.
  const Case cases[] = {
      {"int", {"i", int32_t{-7}}, Value(int32_t{-7})},
      {"float", {"f", 1.5f}, Value(1.5f)},
      {"bool", {"b", true}, Value(true)},
      {"text", {"s", std::string("hi")}, Value(std::string("hi"))},
      {"literal", {"s", "lit"}, Value(std::string("lit"))},
      {"double", {"d", 2.5}, Value(2.5)},
      {"long", {"l", int64_t{1} << 40}, Value(int64_t{1} << 40)},
      {"long long", {"ll", 5LL}, Value(int64_t{5})},
      {"char", {"c", 'x'}, Value('x')},
      {"enumeration", {"e", Difficulty::Hard}, Value(std::string("Hard"))},
      {"unsigned", {"u", 5u}, std::nullopt},
      {"short", {"h", short{5}}, std::nullopt},
      {"struct", {"o", Opaque{}}, std::nullopt},
      {"absent", {"n", nullptr}, std::nullopt},
      {"null text", {"z", nullText}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row checks the whole log, either empty or exactly one line, so lines of the row before
    // must not remain.
    logs.clear();
    WexoSDK::CustomData cd;
    AnalyticsManager::AddParameter(cd, c.parameter.first, c.parameter.second);
    if (c.added) {
      ASSERT_EQ(cd.fields.size(), 1u);
      EXPECT_EQ(cd.fields[0].first, c.parameter.first);
      EXPECT_EQ(cd.fields[0].second, *c.added);
      EXPECT_TRUE(logs.empty());
    } else {
      EXPECT_TRUE(cd.fields.empty());
      ASSERT_EQ(logs.size(), 1u);
      EXPECT_EQ(logs[0].text, "Parameter Type Is Not Supported");
      EXPECT_EQ(logs[0].type, engine::LogType::Error);
    }
  }
}

TEST_F(ShellTest, AnUnsupportedParameterIsSkippedAndTheRestStillSent) {
  // The unsigned 2u in the middle is dropped without ending the loop: "a" and "c" remain, in the
  // order they were given.
  WexoSDK::CustomData cd = AnalyticsManager::CreateCustomData({{"a", 1}, {"bad", 2u}, {"c", Difficulty::Easy}});
  const std::vector<std::pair<std::string, Value>> expected = {{"a", int32_t{1}}, {"c", std::string("Easy")}};
  EXPECT_EQ(cd.fields, expected);
  EXPECT_TRUE(AnalyticsManager::CreateCustomData({}).fields.empty());
}

}  // namespace
