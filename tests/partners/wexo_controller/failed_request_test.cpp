// Recovering the request kind and user id that a failure reply must carry.
#include <gtest/gtest.h>

#include <string>

#include "partners/wexo_controller/detail/failed_request.h"

namespace {

using namespace partners::wexo_controller::detail;

// Checks the helpers that rebuild a failure reply from the post itself: the request kind from its
// address, the user id from its JSON body, and the reply as JSON text. They work on plain values,
// so no engine or connection is needed.
TEST(FailedRequest, KindFollowsThePathTheAddressEndsWith) {
  struct Case {
    const char* url;
    int32_t kind;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8787/v2/user", 0},
      {"http://127.0.0.1:8787/v2/open/init", 1},
      {"http://127.0.0.1:8787/v2/data/session", 2},
      {"http://127.0.0.1:8787/v2/open", 3},
      {"https://collect.example/v2/data/progression", 4},
      {"https://collect.example/api/v2/data/event", 5},  // a base address with a path of its own
      {"https://collect.example/v2/data/event?x=1#top", 5},
      {"http://h/v2/data/monitoring", 6},
      {"http://h/v2/data/revenue", 7},
      {"http://h/v2/data/transaction", 9},
      {"http://h/v2/data/event/extra", 8},
      {"http://h/v2/data", 8},
      {"http://h", 8},
      {"http://h?/v2/user", 8},
      {"", 8},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestTypeOfUrl(c.url), c.kind) << c.url;
}

TEST(FailedRequest, UserIdComesFromTheBody) {
  struct Case {
    const char* body;
    const char* userId;
  };
  // Only a text value at the top level of an object counts; anything else gives an empty id rather
  // than an error.
  const Case cases[] = {
      {R"({"user_id":"u-1","order":3})", "u-1"},
      {R"({"user_id":""})", ""},
      {R"({"user_id":42})", ""},
      {R"({"nested":{"user_id":"u-2"}})", ""},
      {R"(["user_id","u-3"])", ""},
      {R"({"user_id":"u-4")", ""},  // cut short
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UserIdOfBody(c.body), c.userId) << c.body;
}

TEST(FailedRequest, BodyTravelsAsTextEvenWhenItIsNotValidUtf8) {
  PostCall call;
  call.url = "http://h/v2/data/event";
  // C3 A9 is valid UTF-8 and must survive unchanged. FF cannot occur in UTF-8, yet it must not
  // keep the reply from being built.
  call.body = std::string("{\"type\":\"caf\xC3\xA9\",\"bad\":\"\xFF\"}");
  const std::string json = FailedRequestJson(call);
  EXPECT_NE(json.find("caf\xC3\xA9"), std::string::npos);
  EXPECT_NE(json.find(R"("requestType":5)"), std::string::npos);
}

}  // namespace
