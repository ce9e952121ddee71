/*
 * Runs a collector in process on a free local port, drives it over real HTTP, and checks both the
 * answers and the rows left in its store. Posts go either through the helper's own client or
 * through the game's HttpClient, which is asynchronous and has to be waited for. Options passed at
 * construction set the body cap, the configured answers and the injected faults. Every test builds
 * its own collector and database, so counts and sequence numbers start afresh.
 */
#include "apps/collector/server.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "apps/collector/config.h"
#include "engine/net/http_client.h"
#include "tests/apps/collector/collector_test_support.h"

namespace {

using collector::kEndpoints;
using engine::net::HttpClient;
using engine::net::HttpResult;
using test::RunningCollector;
using test::SignedHeaders;

// Longest wait for the game client to finish, in milliseconds. It has to stay above the 200 ms
// client timeout and below the 60000 ms delay used in the delayed-answer test.
constexpr int kWaitMs = 10000;

std::string Upper(std::string s) {
  // The parameter is unsigned char because toupper is undefined for negative values, which a plain
  // char may hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Returns the keys in the order they stand in the object, so tests can check the field order of an
// answer; a plain json object would sort them.
std::vector<std::string> Keys(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

TEST(CollectorServer, StoresSignedPayloadsOfEveryKindThroughTheGameClient) {
  RunningCollector collector;
  ASSERT_TRUE(collector.Started());
  HttpClient client;
  std::vector<std::shared_ptr<engine::net::HttpRequest>> requests;
  std::vector<std::string> bodies;
  for (const auto& endpoint : kEndpoints) {
    // Sent one after another so the arrival order is known.
    const std::string body = R"({"idfv":"device-1","kind":")" + std::string(endpoint.kind) + R"(","text":"ü"})";
    // Keeps the exact text that was signed and sent, for the comparison with the stored rows
    // below.
    bodies.push_back(body);
    requests.push_back(client.Post(collector.BaseUrl() + std::string(endpoint.path), body,
                                   {{"Content-Type", "application/json"},
                                    {"x-authorization", engine::crypto::HmacSha256Hex(test::kSecret, body)},
                                    {"x-app-id", std::string(collector::kDefaultAppId)}}));
    ASSERT_TRUE(client.WaitForAll(kWaitMs));
  }

  // Requests, bodies and stored rows were all produced in the order of kEndpoints, so one index
  // addresses the same post in each of them.
  for (size_t i = 0; i < kEndpoints.size(); ++i) {
    SCOPED_TRACE(std::string(kEndpoints[i].path));
    EXPECT_EQ(requests[i]->Result(), HttpResult::Success) << requests[i]->Error() << requests[i]->Body();
    EXPECT_EQ(requests[i]->Status(), 200);
    // The `false` turns parser exceptions off: a malformed answer becomes a discarded value, fails
    // the is_object check and gets its text printed.
    const auto answer = nlohmann::json::parse(requests[i]->Body(), nullptr, false);
    ASSERT_TRUE(answer.is_object()) << requests[i]->Body();
    if (kEndpoints[i].kind == "USER") {
      EXPECT_EQ(answer.value("user_id", ""), collector::DerivedUserId("device-1"));
    } else if (kEndpoints[i].kind == "INIT") {
      EXPECT_EQ(answer.value("user_tag", ""), "NO_TAG");
    } else {
      EXPECT_TRUE(answer.empty()) << requests[i]->Body();
    }
  }

  const auto stored = collector.Store().All();
  ASSERT_EQ(stored.size(), kEndpoints.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    EXPECT_EQ(stored[i].seq, static_cast<int64_t>(i + 1));
    EXPECT_EQ(stored[i].kind, kEndpoints[i].kind);
    EXPECT_EQ(stored[i].body, bodies[i]);  // byte for byte
    // The bound lies in September 2020 when read as milliseconds, so a time recorded in seconds,
    // about a thousand times smaller, would fail.
    EXPECT_GT(stored[i].arrivedMs, 1'600'000'000'000);
    if (i > 0) {
      // Equal times are allowed because two posts can arrive within the same millisecond.
      EXPECT_GE(stored[i].arrivedMs, stored[i - 1].arrivedMs);
    }
  }
}

TEST(CollectorServer, RefusesWrongCredentialsWithoutStoring) {
  RunningCollector collector;
  ASSERT_TRUE(collector.Started());
  const std::string body = R"({"type":"level_start","level":"3"})";
  const std::string good = engine::crypto::HmacSha256Hex(test::kSecret, body);
  struct Case {
    const char* what;
    httplib::Headers headers;
  };
  // The body is the same in every row and only the headers vary. A SHA-256 in hex has 64 digits,
  // so `substr(0, 63)` loses just the last one. `dump(1)` adds line breaks and indentation, so the
  // last row signs equal JSON with different bytes: the signature must be checked against the
  // bytes received. With two application ids, one correct value is not enough.
  const Case cases[] = {
      {"wrong application id", SignedHeaders(body, test::kSecret, "com.other.game")},
      {"application id differing in case", SignedHeaders(body, test::kSecret, "COM.BOLTDRIFT.GAME")},
      {"no application id", {{"x-authorization", good}}},
      {"two application ids", {{"x-authorization", good}, {"x-app-id", std::string(collector::kDefaultAppId)}, {"x-app-id", "x"}}},
      {"no signature", {{"x-app-id", std::string(collector::kDefaultAppId)}}},
      {"other secret", SignedHeaders(body, "boltdrift-dev-secret")},
      {"upper-case hex", {{"x-authorization", Upper(good)}, {"x-app-id", std::string(collector::kDefaultAppId)}}},
      {"truncated signature", {{"x-authorization", good.substr(0, 63)}, {"x-app-id", std::string(collector::kDefaultAppId)}}},
      {"signature over a re-serialised body",
       {{"x-authorization", engine::crypto::HmacSha256Hex(test::kSecret, nlohmann::json::parse(body).dump(1))},
        {"x-app-id", std::string(collector::kDefaultAppId)}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto result = collector.Post("/v2/data/event", body, c.headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
  }
  EXPECT_EQ(collector.Store().Count(), 0);

  // The same body with the right headers is accepted, so the refusals above were for the headers.
  auto accepted = collector.PostSigned("/v2/data/event", body);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->status, 200);
  EXPECT_EQ(collector.Store().Count(), 1);
}

TEST(CollectorServer, RefusesOversizedAndInvalidBodies) {
  collector::ServerOptions options;
  options.maxBodyBytes = 64;
  RunningCollector collector(options);
  ASSERT_TRUE(collector.Started());

  auto sized = [](size_t n) {  // a JSON object of exactly n bytes (n >= 8)
    // The frame takes 8 bytes, 6 before the filler and 2 after it, so `sized(64)` holds 56 x's. A
    // smaller n would wrap around in the unsigned subtraction.
    return R"({"p":")" + std::string(n - 8, 'x') + R"("})";
  };
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"exactly the cap", sized(64), 200},
      {"one byte over the cap", sized(65), 413},
      {"far over the cap", sized(100000), 413},
      {"empty body", "", 400},
      {"cut-off JSON", R"({"a":)", 400},
      {"not JSON", "hello", 400},
      {"JSON array", "[1,2]", 400},
      {"JSON text", R"("text")", 400},
      {"invalid UTF-8", "{\"a\":\"\xff\"}", 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each body is signed correctly, even the empty and broken ones, so the status comes from the
    // size or content check and not from a 401.
    auto result = collector.PostSigned("/v2/data/event", c.body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
  }
  const auto stored = collector.Store().All();
  // Only the row that exactly meets the cap may leave a trace; a 413 or 400 must not store
  // anything.
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].body, sized(64));
}

TEST(CollectorServer, AnswersUserAndInitFromTheConfig) {
  collector::ServerOptions options;
  options.config = collector::CollectorConfig::FromJson(nlohmann::json::parse(R"({
    "user": {"country_code": "DE", "compliance_content": {"header": "Privacy", "tos_url": "https://t.example"}},
    "devices": {"known-device": {"user_id": "tester-7", "is_first_open": false, "country_code": "TR"}},
    "init": {"configs": [{"key": "time_interval", "value": "30"}, {"key": "level_frequency", "value": "2"}],
             "user_tag": "QA", "ab_test_id": "ab-1", "update_ab": true, "is_debug": true}
  })"));
  RunningCollector collector(options);
  ASSERT_TRUE(collector.Started());

  auto user = [&](const std::string& device) {
    auto result = collector.PostSigned("/v2/user", R"({"platform":"android","idfv":")" + device + R"("})");
    // An ASSERT would not compile here, since it returns nothing from a lambda that returns JSON.
    // A missing answer is therefore recorded as a failure and yields a null value.
    EXPECT_TRUE(result && result->status == 200);
    return result ? nlohmann::ordered_json::parse(result->body) : nlohmann::ordered_json();
  };

  const auto fresh = user("new-device");
  EXPECT_EQ(Keys(fresh), (std::vector<std::string>{"user_id", "compliance_content", "country_code", "is_first_open"}));
  // The config sets just `header` and `tos_url`, yet all seven keys must be sent; unset ones such
  // as `ok_text` are empty strings.
  EXPECT_EQ(Keys(fresh["compliance_content"]),
            (std::vector<std::string>{"header", "content", "tos_text", "pp_text", "tos_url", "pp_url", "ok_text"}));
  EXPECT_EQ(fresh["user_id"], collector::DerivedUserId("new-device"));
  EXPECT_EQ(fresh["compliance_content"]["header"], "Privacy");
  EXPECT_EQ(fresh["compliance_content"]["tos_url"], "https://t.example");
  EXPECT_EQ(fresh["compliance_content"]["ok_text"], "");
  EXPECT_EQ(fresh["country_code"], "DE");
  EXPECT_EQ(fresh["is_first_open"], true);

  const auto again = user("new-device");  // same device later: same user, no longer a first open
  EXPECT_EQ(again["user_id"], fresh["user_id"]);
  EXPECT_EQ(again["is_first_open"], false);
  EXPECT_NE(user("other-device")["user_id"], fresh["user_id"]);

  // This is the device's first post, but its entry under `devices` overrides the first-open flag,
  // the id and the country. The entry has no compliance text, so that still comes from the general
  // `user` section.
  const auto known = user("known-device");
  EXPECT_EQ(known["user_id"], "tester-7");
  EXPECT_EQ(known["country_code"], "TR");
  EXPECT_EQ(known["is_first_open"], false);
  EXPECT_EQ(known["compliance_content"]["header"], "Privacy");

  auto init = collector.PostSigned("/v2/open/init", R"({"is_first_open":true})");
  ASSERT_TRUE(init);
  EXPECT_EQ(init->status, 200);
  EXPECT_EQ(init->body,
            R"({"configs":[{"key":"time_interval","value":"30"},{"key":"level_frequency","value":"2"}],)"
            R"("user_tag":"QA","ab_test_id":"ab-1","update_ab":true,"is_debug":true})");
}

TEST(CollectorServer, FailEveryThirdDataPostWithoutStoringIt) {
  collector::ServerOptions options;
  // Counts accepted posts under `/v2/data/` only. In the steps below event is 1, session 2 and
  // progression 3, which fails; event is 4, revenue 5 and monitoring 6, which fails; transaction
  // is 7.
  options.faults.failEvery = 3;
  options.faults.failStatus = 503;
  RunningCollector collector(options);
  ASSERT_TRUE(collector.Started());

  struct Step {
    const char* path;
    int status;
  };
  // Start-up posts and refused posts are not data posts that count.
  const Step steps[] = {
      {"/v2/user", 200},           {"/v2/data/event", 200},   {"/v2/open/init", 200},
      {"/v2/data/session", 200},   {"/v2/open", 200},         {"/v2/data/progression", 503},
      {"/v2/data/event", 200},     {"/v2/data/revenue", 200}, {"/v2/data/monitoring", 503},
      {"/v2/data/transaction", 200},
  };
  int n = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(std::string(step.path) + " #" + std::to_string(++n));
    auto result = collector.PostSigned(step.path, R"({"n":)" + std::to_string(n) + "}");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, step.status);
    // Slips in a wrongly signed post after the first counted one. If it counted, the session post
    // at step 4 would be the third and get the 503 too early.
    if (n == 2) {
      auto refused = collector.Post("/v2/data/event", "{}", SignedHeaders("{}", "wrong"));
      ASSERT_TRUE(refused);
      EXPECT_EQ(refused->status, 401);
    }
  }
  std::vector<std::string> kinds;
  for (const auto& row : collector.Store().All()) kinds.push_back(row.kind);
  // Ten steps less the two answered with 503 leave eight rows; PROGRESSION and MONITORING are
  // absent.
  EXPECT_EQ(kinds, (std::vector<std::string>{"USER", "EVENT", "INIT", "SESSION", "OPEN", "EVENT", "REVENUE",
                                             "TRANSACTION"}));
}

TEST(CollectorServer, DropEverySecondDataPostClosesTheConnection) {
  collector::ServerOptions options;
  options.faults.dropEvery = 2;
  RunningCollector collector(options);
  ASSERT_TRUE(collector.Started());
  HttpClient client;
  const HttpResult expected[] = {HttpResult::Success, HttpResult::ConnectionError, HttpResult::Success,
                                 HttpResult::ConnectionError};
  for (size_t i = 0; i < std::size(expected); ++i) {
    const std::string body = R"({"n":)" + std::to_string(i) + "}";
    auto request = client.Post(collector.BaseUrl() + "/v2/data/event", body,
                               {{"x-authorization", engine::crypto::HmacSha256Hex(test::kSecret, body)},
                                {"x-app-id", std::string(collector::kDefaultAppId)}});
    // Waiting inside the loop fixes the arrival order, so the second and fourth posts are the ones
    // dropped.
    ASSERT_TRUE(client.WaitForAll(kWaitMs));
    EXPECT_EQ(request->Result(), expected[i]) << i << ": " << request->Error();
    // Without an answer there is no HTTP status, and the client reports 0.
    EXPECT_EQ(request->Status(), expected[i] == HttpResult::Success ? 200 : 0);
  }
  EXPECT_EQ(collector.Store().Count(), 2);
}

TEST(CollectorServer, DelayedAnswerTimesOutTheClientAndStopIsNotHeldUp) {
  collector::ServerOptions options;
  // One minute is longer than both the client's timeout and kWaitMs, so the request can end in
  // time only by the client giving up.
  options.faults.delayMs = 60000;
  RunningCollector collector(options);
  ASSERT_TRUE(collector.Started());
  engine::net::HttpClientOptions clientOptions;
  clientOptions.totalTimeoutMs = 200;
  HttpClient client(clientOptions);
  // Sent without signature or application id; getting ConnectionError and not a 401 shows that the
  // delay holds back refusals too.
  auto request = client.Post(collector.BaseUrl() + "/v2/open", "{}", {});
  ASSERT_TRUE(client.WaitForAll(kWaitMs));
  EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
  // Stopping wakes the delayed handler instead of waiting out the minute (ctest would time out).
  collector.Server().Stop();
  // The port reads 0 again once stopped. The helper's destructor calls Stop a second time, so Stop
  // must tolerate being repeated.
  EXPECT_EQ(collector.Server().Port(), 0);
}

TEST(CollectorServer, StartFailsOnAPortInUse) {
  RunningCollector first;
  ASSERT_TRUE(first.Started());
  test::TempFolder folder;
  // A separate database leaves the port as the only thing the two servers compete for.
  collector::Store store(folder.Path() / "second.db");
  collector::ServerOptions options;
  options.secret = test::kSecret;
  // Declared after the store and folder, so it is destroyed before them.
  collector::Server second(options, store);
  EXPECT_FALSE(second.Start(first.Port()));
  EXPECT_EQ(second.Port(), 0);
}

}  // namespace
