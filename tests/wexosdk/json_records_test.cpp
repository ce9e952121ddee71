// JSON form of the SDK records: key order, empty texts and arrays, numbers, lenient parsing.
#include <gtest/gtest.h>

#include <string>

#include "tests/wexosdk/wexo_fixture.h"
#include "wexosdk/datamodels/ad_config_data.h"
#include "wexosdk/datamodels/base_data.h"
#include "wexosdk/datamodels/init_data.h"
#include "wexosdk/datamodels/init_response.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/monitoring_data.h"
#include "wexosdk/datamodels/queue_data.h"
#include "wexosdk/datamodels/user_response.h"
#include "wexosdk/wexo_request.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using wexo_test::WexoFixture;

// Writes SDK records to JSON and compares the text key by key, then reads JSON back in two ways.
// The lenient readers, Parse and TryParse, leave a field at its initial value when its JSON has
// the wrong type, while ParseStrict refuses the whole text. Parse reports a status, a value and an
// error text, and TryParse yields just the optional value. Written records share the base keys,
// which come first, followed by those of the derived record.
class JsonRecords : public WexoFixture {};

// Holds the base keys without the enclosing braces, so that a test can append a derived record's
// keys before closing the object. The order matters, as the comparisons are made on plain text.
constexpr const char* kBaseKeysDefault =
    R"("platform":"android","creation_date":0,"session_id":0,"session_num":0,)"
    R"("real_time_since_start_up":0.0,"user_id":"","is_debug":false,"idfa":"","idfv":"",)"
    R"("ab_test_id":"","user_tag":"NO_TAG","user_labels":[],"country_code":"","bundle_id":"",)"
    R"("app_version":"","build_no":"-1","device_model":"","os_version":"","sdk_version":"",)"
    R"("engine_version":"","lang":"","timezone_offset":"","connection_type":"","consent_status":"",)"
    R"("order":0,"api":"")";

TEST_F(JsonRecords, UnsetBaseDataWritesEmptyTextsAndArrays) {
  // The record is not filled by CreateBaseData, so this shows the bare initial values: texts are
  // written as "" and the list as [], not as null or left out.
  EXPECT_EQ(BaseData().ToJsonText(), std::string("{") + kBaseKeysDefault + "}");
}

TEST_F(JsonRecords, FilledBaseDataKeepsNumbersExact) {
  BaseData data;
  data.creation_date = 1700000000123;
  data.session_id = 1700000000000;
  data.session_num = 3;
  // 12.5 has an exact binary form, so its text does not depend on rounding.
  data.real_time_since_start_up = 12.5;
  data.user_id = "u-1";
  data.is_debug = true;
  data.user_labels = {"a", "b"};
  data.lang = "DE";
  data.timezone_offset = "-05:30:00";
  data.order = 9007199254740993;  // 2^53 + 1: survives only as a JSON integer
  data.api = "v2";
  EXPECT_EQ(data.ToJsonText(),
            R"({"platform":"android","creation_date":1700000000123,"session_id":1700000000000,"session_num":3,)"
            R"("real_time_since_start_up":12.5,"user_id":"u-1","is_debug":true,"idfa":"","idfv":"",)"
            R"("ab_test_id":"","user_tag":"NO_TAG","user_labels":["a","b"],"country_code":"","bundle_id":"",)"
            R"("app_version":"","build_no":"-1","device_model":"","os_version":"","sdk_version":"",)"
            R"("engine_version":"","lang":"DE","timezone_offset":"-05:30:00","connection_type":"",)"
            R"("consent_status":"","order":9007199254740993,"api":"v2"})");
}

TEST_F(JsonRecords, InitDataAppendsItsFieldAfterTheBaseKeys) {
  InitData data;
  // A single comma must join the two groups of keys, which is why the expected tail begins with
  // one.
  data.is_first_open = true;
  EXPECT_EQ(data.ToJsonText(), std::string("{") + kBaseKeysDefault + R"(,"is_first_open":true})");
  // Through a base reference the derived keys are still written.
  const BaseData& asBase = data;
  EXPECT_EQ(asBase.ToJsonText(), data.ToJsonText());
}

TEST_F(JsonRecords, MonitoringDataCarriesItsBodyAsText) {
  MonitoringData<std::string> data;
  data.type = "low_avg_fps";
  data.battery_level = 57;
  data.battery_status = "Charging";
  data.level = "6";
  // The body is itself JSON but is held as a string, so it is written as quoted text with its
  // inner quotes escaped, not as a nested object. A reader has to parse it a second time.
  data.log_data = R"({"fps":29.9})";
  EXPECT_EQ(data.ToJsonText(), std::string("{") + kBaseKeysDefault +
                                   R"(,"type":"low_avg_fps","battery_level":57,"battery_status":"Charging",)"
                                   R"("lowPowerModeEnabled":"","level":"6","log_data":"{\"fps\":29.9}"})");
}

TEST_F(JsonRecords, NewMonitoringDataReadsLevelAndBattery) {
  // Nothing is assigned after construction: level and battery are read while the object is being
  // made.
  const MonitoringData<std::string> data;
  EXPECT_EQ(data.level, "1");  // no level stored yet
  EXPECT_EQ(data.lowPowerModeEnabled, "");
  // The battery state depends on the machine running the test, so no particular text is expected.
  EXPECT_FALSE(data.battery_status.empty());
}

TEST_F(JsonRecords, BrokenUtf8IsReplacedNotThrown) {
  BaseData data;
  // The byte 0xff cannot occur in valid UTF-8. The literal is split in two because the b would
  // otherwise be read as a further hex digit of the escape.
  data.user_id = std::string("a\xff" "b");
  std::string text;
  ASSERT_NO_THROW(text = data.ToJsonText());
  // Looks just at the part before the broken byte and leaves open what is put in its place.
  EXPECT_NE(text.find(R"("user_id":"a)"), std::string::npos);
}

TEST_F(JsonRecords, InitResponseRoundTripsThroughItsCacheForm) {
  InitResponse response;
  // The second value carries quotes and a non-ASCII letter, so the round trip covers escaping as
  // well as plain text.
  response.configs = {{"level_frequency", "3"}, {"note", "say \"hi\" \u00e9"}};
  response.user_tag = "whale";
  response.ab_test_id = "ab-7";
  response.update_ab = true;
  const std::string text = JsonSerializer::Serialize(response);
  // rfind with position 0 can match at the start alone, which makes this a test for a prefix.
  EXPECT_EQ(text.rfind(R"({"configs":[{"key":"level_frequency","value":"3"},)", 0), 0u);
  auto parsed = JsonSerializer::TryParse<InitResponse>(text);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->configs.size(), 2u);
  EXPECT_EQ(parsed->configs[1].value, "say \"hi\" \u00e9");
  EXPECT_EQ(parsed->user_tag, "whale");
  EXPECT_EQ(parsed->ab_test_id, "ab-7");
  EXPECT_TRUE(parsed->update_ab);
  EXPECT_FALSE(parsed->is_debug);
}

TEST_F(JsonRecords, QueueDataWritesRequestsInListOrder) {
  QueueData queueData;
  WexoRequest a;
  a.url = "http://x/v2/data/event";
  a.data = R"({"type":"e"})";
  a.tryCount = 1;
  a.lastTryTS = 1700000000000;
  a.userId = "u";
  a.requestType = WexoRequest::RequestType::EVENT;
  // The copy differs in its request type alone, so the types in the text show which request was
  // written first.
  WexoRequest b = a;
  b.requestType = WexoRequest::RequestType::SESSION;
  queueData.queue = {a, b};
  const std::string text = JsonSerializer::Serialize(queueData);
  // The request type is stored as its number, 5 for EVENT and 2 for SESSION. Renumbering the
  // enumeration would change the meaning of queues that were saved earlier.
  EXPECT_EQ(text, R"({"queue":[{"url":"http://x/v2/data/event","data":"{\"type\":\"e\"}","tryCount":1,)"
                  R"("lastTryTS":1700000000000,"userId":"u","requestType":5},{"url":"http://x/v2/data/event",)"
                  R"("data":"{\"type\":\"e\"}","tryCount":1,"lastTryTS":1700000000000,"userId":"u","requestType":2}]})");
  auto back = JsonSerializer::TryParse<QueueData>(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->queue.size(), 2u);
  EXPECT_EQ(back->queue[0].data, a.data);
  EXPECT_EQ(back->queue[1].requestType, WexoRequest::RequestType::SESSION);
  // An empty queue still writes its key, with an empty list.
  EXPECT_EQ(JsonSerializer::Serialize(QueueData{}), R"({"queue":[]})");
}

// ---- lenient parsing -----------------------------------------------------------------------

TEST_F(JsonRecords, UnknownKeysAreIgnoredAndMissingKeysKeepInitialValues) {
  // Unknown keys appear both at the top level and inside a list element, one of them holding
  // nested lists, objects and a null.
  auto parsed = JsonSerializer::Parse<InitResponse>(
      R"({"ab_test_id":"x","extra":{"deep":[1,2,{"a":null}]},"configs":[{"key":"k","value":"v","more":1}]})");
  ASSERT_EQ(parsed.status, ParseStatus::Ok);
  EXPECT_EQ(parsed.value->ab_test_id, "x");
  EXPECT_EQ(parsed.value->user_tag, "NO_TAG");
  ASSERT_EQ(parsed.value->configs.size(), 1u);
  EXPECT_EQ(parsed.value->configs[0].key, "k");
}

TEST_F(JsonRecords, WrongTypedValuesKeepInitialValues) {
  // Each field gets a type it does not accept: a number and a null for texts, a number and a text
  // for booleans, an object for the list. None is converted, so 1 and "true" do not become true,
  // and the parse as a whole still succeeds.
  auto parsed = JsonSerializer::TryParse<InitResponse>(
      R"({"user_tag":5,"ab_test_id":null,"update_ab":1,"is_debug":"true","configs":{"key":"a"}})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->user_tag, "NO_TAG");
  EXPECT_EQ(parsed->ab_test_id, "");
  EXPECT_FALSE(parsed->update_ab);
  EXPECT_FALSE(parsed->is_debug);
  EXPECT_TRUE(parsed->configs.empty());

  // The text "null" is neither an object nor a JSON null. The bad field keeps its initial content
  // and does not stop user_id from being read.
  auto user = JsonSerializer::TryParse<UserResponse>(R"({"user_id":"u","compliance_content":"null"})");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->user_id, "u");
  EXPECT_EQ(user->compliance_content.header, "");
}

TEST_F(JsonRecords, ArrayElementsOfTheWrongTypeAreSkipped) {
  // Two of the four elements are objects and survive, so "b" moves from place 3 in the text to
  // index 1. It is kept although it has no value list. Inside the first element the number 2 is
  // dropped from between "1" and "3".
  auto parsed = JsonSerializer::TryParse<AdConfigData>(
      R"({"network_ids":[{"key":"a","value":["1",2,"3"]},7,"x",{"key":"b"}],)"
      R"("interstitial_logic":{"is_first_level_on":true,"time_interval":30,"level_frequency":2.5}})");
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->network_ids.size(), 2u);
  EXPECT_EQ(parsed->network_ids[0].value, (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(parsed->network_ids[1].key, "b");
  EXPECT_TRUE(parsed->interstitial_logic.is_first_level_on);
  EXPECT_DOUBLE_EQ(parsed->interstitial_logic.time_interval, 30.0);  // an integer is a fine double
  EXPECT_EQ(parsed->interstitial_logic.level_frequency, 0);          // 2.5 is no int32
}

TEST_F(JsonRecords, IntegersOutOfRangeKeepInitialValues) {
  // 4294967296 is 2^32, too large for 32 bits. 18446744073709551615 is 2^64 - 1, which would turn
  // into -1 if it were forced into a signed 64-bit number, so the expected 0 shows that the value
  // was refused rather than wrapped.
  auto parsed = JsonSerializer::TryParse<WexoRequest>(
      R"({"tryCount":4294967296,"lastTryTS":18446744073709551615,"requestType":42,"userId":"u"})");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->tryCount, 0);
  EXPECT_EQ(parsed->lastTryTS, 0);
  EXPECT_EQ(static_cast<int32_t>(parsed->requestType), 42);  // kept: it only yields no address
  EXPECT_EQ(parsed->userId, "u");
}

TEST_F(JsonRecords, TopLevelShapesGiveOkEmptyOrError) {
  struct Case {
    const char* text;
    ParseStatus status;
  };
  // Blank text and a bare null count as Empty, which keeps "nothing there" apart from "broken".
  // Lists, texts and numbers are valid JSON but still an Error, because a record needs an object
  // at the top. Content after the first object is an Error too.
  const Case cases[] = {
      {"", ParseStatus::Empty},        {" \r\n\t", ParseStatus::Empty}, {"null", ParseStatus::Empty},
      {"{}", ParseStatus::Ok},         {" {} ", ParseStatus::Ok},       {"[]", ParseStatus::Error},
      {"\"text\"", ParseStatus::Error}, {"5", ParseStatus::Error},      {"{", ParseStatus::Error},
      {"{}{}", ParseStatus::Error},    {"{\"a\":1,}", ParseStatus::Error},
  };
  for (const Case& c : cases) {
    auto parsed = JsonSerializer::Parse<UserResponse>(c.text);
    EXPECT_EQ(parsed.status, c.status) << "'" << c.text << "'";
    // Ties the three result fields together: a value exists exactly when the status is Ok, and an
    // error text exactly when it is Error. Empty comes with neither.
    EXPECT_EQ(parsed.value.has_value(), c.status == ParseStatus::Ok) << "'" << c.text << "'";
    EXPECT_EQ(parsed.error.empty(), c.status != ParseStatus::Error) << "'" << c.text << "'";
  }
}

TEST_F(JsonRecords, EveryTruncationOfAUserResponseFailsCleanly) {
  const std::string good =
      R"({"user_id":"u-42","compliance_content":{"header":"Privacy","content":"We care","tos_text":"Terms",)"
      R"("pp_text":"Policy","tos_url":"https://example.test/tos","pp_url":"https://example.test/pp",)"
      R"("ok_text":"OK"},"country_code":"DE","is_first_open":true})";
  // Length 0 gives Empty and not Error, hence the check against Ok. The loop stops one short of
  // the full text, which is parsed separately below.
  for (size_t length = 0; length < good.size(); ++length) {
    // The view is not zero-terminated at the cut: the rest of the good text follows it in memory,
    // so a parser that ignored the length would succeed here.
    auto parsed = JsonSerializer::Parse<UserResponse>(std::string_view(good).substr(0, length));
    EXPECT_NE(parsed.status, ParseStatus::Ok) << "length " << length;
    EXPECT_FALSE(parsed.value) << "length " << length;
  }
  auto full = JsonSerializer::Parse<UserResponse>(good);
  ASSERT_EQ(full.status, ParseStatus::Ok);
  EXPECT_EQ(full.value->user_id, "u-42");
  EXPECT_EQ(full.value->compliance_content.tos_url, "https://example.test/tos");
  EXPECT_EQ(full.value->compliance_content.ok_text, "OK");
  EXPECT_EQ(full.value->country_code, "DE");
  EXPECT_TRUE(full.value->is_first_open);
}

// Copying or destroying a very deep value recurses once per level; such text is refused before
// any value is built, whichever record it is meant for.
TEST_F(JsonRecords, NestingBeyondTheLimitIsAnErrorForEveryRecord) {
  // Builds an object whose key x holds the given number of nested lists. The outer object adds one
  // more level, and the other keys have the types the records expect, so depth alone can cause an
  // error.
  auto nested = [](int depth) {
    return R"({"user_id":"u","configs":[],"queue":[],"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  const int limit = JsonSerializer::kMaxDepth;
  struct Case {
    int depth;
    ParseStatus status;
  };
  // With limit - 1 lists plus the outer object the text is exactly as deep as allowed; one more
  // list goes over. The depth of 200000 must be refused as an ordinary error, not by exhausting
  // the stack.
  const Case cases[] = {{limit - 1, ParseStatus::Ok}, {limit, ParseStatus::Error}, {200000, ParseStatus::Error}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    EXPECT_EQ(JsonSerializer::Parse<UserResponse>(nested(c.depth)).status, c.status);
    EXPECT_EQ(JsonSerializer::Parse<InitResponse>(nested(c.depth)).status, c.status);
    EXPECT_EQ(JsonSerializer::Parse<QueueData>(nested(c.depth)).status, c.status);
    EXPECT_EQ(JsonSerializer::Parse<WexoRequest>(nested(c.depth)).status, c.status);
  }
  // Brackets inside texts are not nesting.
  EXPECT_EQ(JsonSerializer::Parse<UserResponse>(R"({"user_id":")" + std::string(1000, '[') + R"("})").status,
            ParseStatus::Ok);
}

TEST_F(JsonRecords, StrictParseRefusesRepliesWithWrongTypedFields) {
  struct Case {
    const char* text;
    bool ok;
  };
  // A null for user_id is refused as well, and a wrong type inside the nested compliance_content
  // fails the whole reply. Missing keys are accepted: the second reply has no country_code.
  const Case users[] = {
      {R"({"user_id":"u-1","country_code":"DE","is_first_open":true})", true},
      {R"({"user_id":"u-1","extra":[1,2]})", true},  // unknown keys are fine
      {R"({"user_id":12345})", false},
      {R"({"user_id":"u-1","is_first_open":"yes"})", false},
      {R"({"user_id":"u-1","compliance_content":{"header":7}})", false},
      {R"({"user_id":"u-1","compliance_content":"text"})", false},
      {R"({"user_id":null})", false},
  };
  for (const Case& c : users)
    EXPECT_EQ(JsonSerializer::ParseStrict<UserResponse>(c.text).status == ParseStatus::Ok, c.ok) << c.text;
  // A wrong element inside a list also counts, so [5] is refused here where the lenient reader
  // would skip the element.
  const Case inits[] = {
      {R"({"configs":[{"key":"a","value":"1"}],"user_tag":"t"})", true},
      {R"({"configs":"notalist"})", false},
      {R"({"configs":[{"key":"a","value":1}]})", false},
      {R"({"configs":[5]})", false},
      {R"({"update_ab":1})", false},
  };
  for (const Case& c : inits)
    EXPECT_EQ(JsonSerializer::ParseStrict<InitResponse>(c.text).status == ParseStatus::Ok, c.ok) << c.text;
  // The error text has to name the offending field, so that a log line shows which part of the
  // reply was wrong.
  EXPECT_NE(JsonSerializer::ParseStrict<InitResponse>(R"({"configs":"notalist"})").error.find("configs"),
            std::string::npos);
}

}  // namespace
