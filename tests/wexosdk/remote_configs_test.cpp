// The remote configuration: typed lookups, the cache of the init response across runs, and the
// ad configuration with its remote pacing overrides.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "engine/storage/files.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/ad_configs.h"
#include "wexosdk/datamodels/ad_config_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/remote_configs.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;

// Tests the static remote and ad configuration, whose state carries over from step to step within
// a test. A response reaches the lookups either directly through SetRemoteConfigs or from the
// cache file, which is read by one call and published by another. In the ad tests the order
// matters: the remote keys are published before SetAdConfigs runs, because that call lays them
// over the parsed ad JSON.
class Remote : public wexo_test::SdkFixture {
 protected:
  static void Publish(std::vector<RemoteConfigData> configs) {
    InitResponse response;
    response.configs = std::move(configs);
    RemoteConfigs::SetRemoteConfigs(response);
  }
  // Passing position 0 to rfind makes it a prefix test. The log grows during a test, so checking a
  // single lookup means comparing counts before and after it.
  size_t Warnings() const {
    size_t n = 0;
    for (const auto& line : logs_)
      if (line.rfind("(Wexo) Remote config", 0) == 0) ++n;
    return n;
  }
};

TEST_F(Remote, TypedLookupsConvertInTheInvariantFormOrGiveZero) {
  using Value = std::variant<bool, int32_t, int64_t, double, std::string>;
  struct Case {
    const char* text;
    Value expected;  // its type is the type asked for
    bool warns;
  };
  // Numbers must fit the type asked for: 2147483648 is one above the int32_t maximum and gives 0
  // with a warning. Commas pass only as thousands separators, so "1,000.25" is read as 1000.25
  // while "2,5" and "1,00" are refused.
  const Case cases[] = {
      {"3", int32_t{3}, false},          {"3.5", int32_t{0}, true},         {" -12 ", int32_t{-12}, false},
      {"+7", int32_t{7}, false},         {"2147483648", int32_t{0}, true},  {"", int32_t{0}, true},
      {"9000000000", int64_t{9000000000}, false},
      {"TRUE", true, false},             {"true", true, false},             {"False", false, false},
      {"1", false, true},                {"yes", false, true},
      {"2.5", 2.5, false},               {"1,000.25", 1000.25, false},      {"-1e3", -1000.0, false},
      {"2,5", 0.0, true},                {"1,00", 0.0, true},               {",100", 0.0, true},
      {"12,345,678", 12345678.0, false}, {"abc", 0.0, true},                {"1e", 0.0, true},
      {"any text", std::string("any text"), false},
  };
  for (const Case& c : cases) {
    Publish({{"key", c.text}});
    const size_t warningsBefore = Warnings();
    // The type held in expected picks the Get instantiation. Variants are equal only if both the
    // held type and the value match, so a 0 of the wrong type would not pass.
    const Value got = std::visit(
        [](const auto& expected) -> Value {
          using T = std::decay_t<decltype(expected)>;
          return RemoteConfigs::Get<T>("key");
        },
        c.expected);
    EXPECT_EQ(got, c.expected) << '"' << c.text << '"';
    EXPECT_EQ(Warnings() - warningsBefore, c.warns ? 1u : 0u) << '"' << c.text << '"';
  }
}

TEST_F(Remote, LookupsBeforePublishingMissingKeysAndDuplicates) {
  EXPECT_EQ(RemoteConfigs::Get<int32_t>("level_frequency"), 0);
  EXPECT_EQ(RemoteConfigs::GetWithDefaultValue<std::string>("k", "x"), "x");

  Publish({{"k", "first"}, {"K", "other case"}, {"k", "second"}, {"n", "oops"}});
  EXPECT_EQ(RemoteConfigs::Get<std::string>("k"), "first");
  EXPECT_EQ(RemoteConfigs::GetWithDefaultValue<std::string>("k", "x"), "first");
  EXPECT_EQ(RemoteConfigs::GetWithDefaultValue<std::string>("missing", "x"), "x");
  EXPECT_EQ(RemoteConfigs::GetWithDefaultValue<int32_t>("missing", 4), 4);
  EXPECT_EQ(RemoteConfigs::GetWithDefaultValue<int32_t>("n", 4), 0);  // present but not a number
  // Only the unparsable n entry warns; absent keys and the lookups made before publishing add no
  // such line.
  EXPECT_EQ(Warnings(), 1u);
}

TEST_F(Remote, JsonEntriesParseIntoRecords) {
  Publish({{"logic", R"({"is_first_level_on":true,"level_frequency":4})"}, {"broken", "{oops"}});
  std::optional<InterstitialLogic> logic;
  ASSERT_TRUE(RemoteConfigs::Get("logic", logic));
  ASSERT_TRUE(logic);
  EXPECT_TRUE(logic->is_first_level_on);
  EXPECT_EQ(logic->level_frequency, 4);

  // logic still holds the record from the lookup above, so finding it empty afterwards shows that
  // a failed parse clears the output instead of leaving old data behind.
  EXPECT_TRUE(RemoteConfigs::Get("broken", logic));  // found, though it does not parse
  EXPECT_FALSE(logic);
  EXPECT_EQ(Warnings(), 1u);
  EXPECT_FALSE(RemoteConfigs::Get("missing", logic));
}

TEST_F(Remote, PublishingRaisesTheCallbackEvenWithoutACache) {
  int loaded = 0;
  RemoteConfigs::OnRemoteConfigLoaded.Add([&] { ++loaded; });
  RemoteConfigs::TryGetLocalRemoteContainer();
  // Without a cache there is nothing to publish, yet the callback still fires, so listeners must
  // cope with remoteConfigData being unset.
  RemoteConfigs::SetRemoteConfigsFromLocal();
  EXPECT_EQ(loaded, 1);
  EXPECT_FALSE(RemoteConfigs::remoteConfigData);
  Publish({});
  EXPECT_EQ(loaded, 2);
  ASSERT_TRUE(RemoteConfigs::remoteConfigData);
}

TEST_F(Remote, TheCachedResponseOfAnEarlierRunIsPublishedWhenStartUpFails) {
  InitResponse earlier;
  earlier.configs = {{"level_frequency", "3"}};
  earlier.user_tag = "whale";
  WexoNetwork::SetupOpenResponse(earlier, UserResponse{});
  EXPECT_EQ(engine::Files::ReadAllText(WexoBase::WEXO_REMOTE_DATA_STR),
            R"({"configs":[{"key":"level_frequency","value":"3"}],"user_tag":"whale","ab_test_id":"","update_ab":false,"is_debug":false})");

  // Reset drops the state in memory but leaves the file, so the value found below can only come
  // from disk.
  RemoteConfigs::Reset();  // the next run
  RemoteConfigs::TryGetLocalRemoteContainer();
  ASSERT_TRUE(RemoteConfigs::RemoteContainer);
  EXPECT_FALSE(RemoteConfigs::remoteConfigData);  // read, not yet published
  RemoteConfigs::SetRemoteConfigsFromLocal();
  EXPECT_EQ(RemoteConfigs::Get<int32_t>("level_frequency"), 3);
}

TEST_F(Remote, AnUnreadableCacheIsReportedAndIgnored) {
  ASSERT_TRUE(engine::Files::WriteAllText(WexoBase::WEXO_REMOTE_DATA_STR, R"({"configs":[)"));
  // Truncated JSON queues one error event instead of throwing. The second call finds no file, so
  // the count stays at 1.
  RemoteConfigs::TryGetLocalRemoteContainer();
  EXPECT_FALSE(RemoteConfigs::RemoteContainer);
  ASSERT_EQ(RequestQueueSystem::requestQueue.size(), 1u);
  EXPECT_NE(RequestQueueSystem::requestQueue[0].data.find(R"("type":"json_convert_error")"), std::string::npos);
  // Kept aside for inspection, so the next launch neither trips over it nor reports it again.
  EXPECT_FALSE(engine::Files::Exists(WexoBase::WEXO_REMOTE_DATA_STR));
  RemoteConfigs::TryGetLocalRemoteContainer();
  EXPECT_EQ(RequestQueueSystem::requestQueue.size(), 1u);
}

constexpr const char* kAdJson =
    R"({"network_ids":[{"key":"max","value":["a","b"]}],)"
    R"("interstitial_logic":{"is_first_level_on":false,"time_interval":30.0,"level_frequency":2}})";

// An override that converts to false or 0 counts as not given: "not a number" becomes 0 and the
// frequency stays 2. A negative interval is non-zero, so -10 does replace 30.0.
TEST_F(Remote, RemoteKeysOverrideTheAdPacingOnlyWhenTrueOrNonZero) {
  struct Case {
    const char *firstLevel, *interval, *frequency;
    bool isFirstLevelOn;
    double timeInterval;
    int32_t levelFrequency;
  };
  const Case cases[] = {
      {"True", "45.5", "5", true, 45.5, 5},
      {"false", "0", "0", false, 30.0, 2},
      {"nonsense", "-10", "not a number", false, -10.0, 2},
  };
  for (const Case& c : cases) {
    Publish({{"is_first_level_on", c.firstLevel}, {"time_interval", c.interval}, {"level_frequency", c.frequency}});
    // Parsing kAdJson afresh in each round removes the previous overrides; otherwise the first
    // row's 5 would survive into the second, which expects 2.
    AdConfigs::SetAdConfigs(kAdJson);
    ASSERT_TRUE(AdConfigs::interLogic());
    EXPECT_EQ(AdConfigs::interLogic()->is_first_level_on, c.isFirstLevelOn) << c.firstLevel;
    EXPECT_DOUBLE_EQ(AdConfigs::interLogic()->time_interval, c.timeInterval) << c.interval;
    EXPECT_EQ(AdConfigs::interLogic()->level_frequency, c.levelFrequency) << c.frequency;
    EXPECT_EQ(AdConfigs::ADConfigData()->interstitial_logic.level_frequency, c.levelFrequency);
  }
  ASSERT_TRUE(AdConfigs::NetworkIds());
  EXPECT_EQ(AdConfigs::NetworkIds()->at(0).value, (std::vector<std::string>{"a", "b"}));
}

TEST_F(Remote, AdConfigurationKeepsItsRecordsOnBlankOrBrokenText) {
  int loaded = 0;
  AdConfigs::OnAdConfigLoaded.Add([&] { ++loaded; });
  AdConfigs::SetAdConfigs("");  // nothing yet: the overrides have nothing to apply to
  EXPECT_FALSE(AdConfigs::ADConfigData());
  EXPECT_FALSE(AdConfigs::interLogic());
  EXPECT_EQ(loaded, 1);

  AdConfigs::SetAdConfigs(kAdJson);
  Publish({{"level_frequency", "7"}});
  AdConfigs::SetAdConfigs("");  // the previous records, overridden again
  EXPECT_EQ(AdConfigs::interLogic()->level_frequency, 7);
  // Broken text throws before the records change and before the callback is raised: the 3 calls
  // counted below are the two blank texts and the valid one.
  EXPECT_THROW(AdConfigs::SetAdConfigs("{broken"), std::invalid_argument);
  EXPECT_EQ(AdConfigs::interLogic()->level_frequency, 7);
  EXPECT_EQ(loaded, 3);

  // Valid text replaces the whole set instead of merging into it, and an empty network list still
  // counts as present.
  AdConfigs::SetAdConfigs(R"({"network_ids":[]})");  // no interstitial logic in this one
  EXPECT_FALSE(AdConfigs::interLogic());
  EXPECT_TRUE(AdConfigs::NetworkIds());
}

}  // namespace
