// Every report goes to the publisher first and then to the studio SDK; event parameters become
// the studio SDK's typed custom data.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/storage/player_prefs.h"
#include "framework/analytics/analytics_manager.h"
#include "tests/shell/shell_fixture.h"

namespace {

using OlvantaSDK::Olvanta;
using Qarv::Vantle::Analytics::AnalyticsManager;
using Qarv::Vantle::Analytics::EventParameter;
using Qarv::Vantle::Analytics::pending::LevelEvent;
using Qarv::Vantle::Analytics::pending::Wexo;
using shell_test::ShellTest;
using Value = WexoSDK::CustomData::Value;

TEST_F(ShellTest, EachReportGoesToThePublisherThenTheStudioSdk) {
  engine::PlayerPrefs::SetInt("CurrentLevel", 12);
  struct Case {
    const char* what;
    std::function<void()> report;
    Olvanta::Kind publisherKind;
    const char* publisherName;
    int publisherLevel;
    const char* wexoKind;
    LevelEvent wexoEvent;
    const char* wexoName;
    const char* wexoData;
  };
  const Case cases[] = {
      {"start", [] { AnalyticsManager::LogLevelStartEvent(3); }, Olvanta::Kind::LevelStarted, "", 3, "progression", LevelEvent::Start, "3", ""},
      {"fail", [] { AnalyticsManager::LogLevelFailEvent(4, {}); }, Olvanta::Kind::LevelFailed, "", 4, "progression", LevelEvent::Fail, "4", ""},
      {"complete", [] { AnalyticsManager::LogLevelCompleteEvent(7, {{"moveCount", 12}}); }, Olvanta::Kind::LevelCompleted, "", 7,
       "progression", LevelEvent::Complete, "7", ""},
      {"custom", [] { AnalyticsManager::CustomEvent("level-restarted", 5); }, Olvanta::Kind::Event, "level-restarted", 5, "event",
       LevelEvent::None, "level-restarted", "5"},
      {"offered", [] { AnalyticsManager::LogPromptOfferedEvent("starter"); }, Olvanta::Kind::Event, "prompt_offered_starter", 12,
       "event", LevelEvent::None, "prompt_offered_starter", "12"},
      {"declined", [] { AnalyticsManager::LogPromptDeclinedEvent("starter"); }, Olvanta::Kind::Event, "prompt_decline_starter", 12,
       "event", LevelEvent::None, "prompt_decline_starter", "12"},
      {"journey", [] { AnalyticsManager::LogJourneyEvent("004", "begin"); }, Olvanta::Kind::Event, "004_journey_begin", 12, "event",
       LevelEvent::None, "004_journey_begin", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Olvanta::ClearSent();
    Wexo::Reset();
    logs.clear();
    c.report();
    ASSERT_EQ(Olvanta::SentEvents().size(), 1u);
    const auto& p = Olvanta::SentEvents()[0];
    EXPECT_EQ(p.kind, c.publisherKind);
    EXPECT_EQ(p.name, c.publisherName);
    EXPECT_EQ(p.level, c.publisherLevel);
    EXPECT_TRUE(p.parameters.empty()) << "the publisher never gets the parameters";
    ASSERT_EQ(Wexo::SentReports().size(), 1u);
    const auto& w = Wexo::SentReports()[0];
    EXPECT_EQ(w.kind, c.wexoKind);
    EXPECT_EQ(w.eventType, c.wexoEvent);
    EXPECT_EQ(w.name, c.wexoName);
    EXPECT_EQ(w.jsonData, c.wexoData);
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].text.rfind("(Olvanta)", 0), 0u) << "publisher first: " << logs[0].text;
    EXPECT_EQ(logs[1].text.rfind("(Wexo", 0), 0u) << logs[1].text;
  }
}

TEST_F(ShellTest, LevelCompleteCarriesTheMoveCounts) {
  AnalyticsManager::LogLevelCompleteEvent(7, {{"moveCount", 12}, {"wrongMoveCount", 3}});
  ASSERT_EQ(Wexo::SentReports().size(), 1u);
  const std::vector<std::pair<std::string, Value>> expected = {{"moveCount", int32_t{12}}, {"wrongMoveCount", int32_t{3}}};
  EXPECT_EQ(Wexo::SentReports()[0].customData.fields, expected);
}

TEST_F(ShellTest, ARepeatedParameterNameIsAnErrorAfterThePublisherCall) {
  EXPECT_THROW(AnalyticsManager::LogLevelStartEvent(2, {{"a", 1}, {"a", 2}}), std::invalid_argument);
  EXPECT_EQ(Olvanta::SentEvents().size(), 1u);
  EXPECT_TRUE(Wexo::SentReports().empty());
}

enum class Difficulty { Easy = 0, Hard = 1 };
const char* ToString(Difficulty d) { return d == Difficulty::Hard ? "Hard" : "Easy"; }
struct Opaque {};

TEST_F(ShellTest, ParametersAreAddedByTheirExactType) {
  const char* nullText = nullptr;
  struct Case {
    const char* what;
    EventParameter parameter;
    std::optional<Value> added;  // nullopt: skipped with the error line
  };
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
  WexoSDK::CustomData cd = AnalyticsManager::CreateCustomData({{"a", 1}, {"bad", 2u}, {"c", Difficulty::Easy}});
  const std::vector<std::pair<std::string, Value>> expected = {{"a", int32_t{1}}, {"c", std::string("Easy")}};
  EXPECT_EQ(cd.fields, expected);
  EXPECT_TRUE(AnalyticsManager::CreateCustomData({}).fields.empty());
}

}  // namespace
