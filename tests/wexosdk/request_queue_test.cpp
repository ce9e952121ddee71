// The send queue, the failed list with its retry delays, and the queue file across focus changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/storage/files.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/datamodels/event_data.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/queue_data.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/utilities.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_network.h"

namespace {

using namespace WexoSDK;
using RequestType = WexoRequest::RequestType;
using Queue = RequestQueueSystem;

// Follows requests through the static queue: from the send queue to the bridge, where an in-flight
// copy waits for the reply, and on failure into the failed list until the retry delay has passed.
// Requests that do not fit the capped failed list are held apart until it has room. Saving writes
// all of these to one file, and RebuildQueue loads that file into the failed list on the next run.
// The tests reach into the lists directly and call Reset to stand for a new launch.
WexoRequest MakeRequest(const std::string& name, RequestType type = RequestType::EVENT) {
  WexoRequest r;
  r.url = WexoRequest::GetRequestUrl(type);
  r.data = R"({"name":")" + name + "\"}";
  r.userId = "u-1";
  r.requestType = type;
  return r;
}

// Reduces requests to their body texts, so one comparison checks both content and order while
// ignoring attempt counts and times, which change as a request travels.
std::vector<std::string> Bodies(const std::vector<WexoRequest>& requests) {
  std::vector<std::string> out;
  for (const auto& r : requests) out.push_back(r.data);
  return out;
}

std::vector<std::string> Bodies(const std::deque<WexoRequest>& requests) {
  return Bodies(std::vector<WexoRequest>(requests.begin(), requests.end()));
}

std::vector<std::string> Bodies(const std::vector<wexo_test::BridgePost>& posts) {
  std::vector<std::string> out;
  for (const auto& p : posts) out.push_back(p.body);
  return out;
}

class RequestQueue : public wexo_test::SdkFixture {
 protected:
  void SetUp() override {
    SdkFixture::SetUp();
    // ProcessQueues posts nothing until the open request has succeeded, even when forced, so the
    // tests start with that gate open.
    WexoNetwork::isOpenRequestSuccess = true;
  }
  std::optional<std::string> QueueFile() const { return engine::Files::ReadAllText(Queue::QUEUE_DATA_FILE); }
};

TEST_F(RequestQueue, OnePostPerPassInArrivalOrderAndAllWhenForced) {
  for (const char* name : {"a", "b", "c"}) Queue::AddToQueue(MakeRequest(name));
  for (int pass = 0; pass < 3; ++pass) Queue::ProcessQueues(false);
  EXPECT_EQ(Bodies(Posts()), Bodies(std::vector{MakeRequest("a"), MakeRequest("b"), MakeRequest("c")}));

  for (const char* name : {"d", "e", "f"}) Queue::AddToQueue(MakeRequest(name));
  Queue::ForceProcessQueue();
  EXPECT_EQ(Posts().size(), 6u);
  EXPECT_TRUE(Queue::requestQueue.empty());
}

TEST_F(RequestQueue, NothingFlowsBeforeInitAndASuccessfulOpen) {
  struct Case {
    bool init, open, processQueues, force, posts;
  };
  // Forcing bypasses only the processQueues flag, as the fourth row shows; the first two rows stay
  // silent although force is set, because init or open is missing.
  const Case cases[] = {
      {false, true, true, true, false}, {true, false, true, true, false}, {true, true, false, false, false},
      {true, true, false, true, true},  {true, true, true, false, true},
  };
  for (const Case& c : cases) {
    // A request left unsent by one row would otherwise be posted in a later one. The recorded
    // posts survive Reset, hence the count taken before each round.
    Queue::Reset();
    const size_t postsBefore = Posts().size();
    Wexo::isInit = c.init;
    WexoNetwork::isOpenRequestSuccess = c.open;
    Queue::processQueues = c.processQueues;
    Queue::AddToQueue(MakeRequest("x"));
    Queue::ProcessQueues(c.force);
    EXPECT_EQ(Posts().size() > postsBefore, c.posts) << c.init << c.open << c.processQueues << c.force;
  }
}

TEST_F(RequestQueue, RetryDelayDoublesPerAttemptAndCyclesAfterSix) {
  struct Case {
    int32_t tryCount;
    int64_t elapsedMs;
    bool due;
  };
  // The delay is 1000 ms doubled tryCount modulo 6 times, and the elapsed time must exceed it. A
  // count of 5 waits 32000 ms, so 32000 is not yet due and 32001 is; a count of 6 starts again at
  // 1000 ms.
  const Case cases[] = {
      {0, 1000, false}, {0, 1001, true},   {1, 2000, false},  {1, 2001, true},  {2, 4001, true},
      {5, 32000, false}, {5, 32001, true}, {6, 1001, true},   {7, 2000, false}, {12, 1001, true},
  };
  for (const Case& c : cases) {
    WexoRequest r = MakeRequest("r");
    r.tryCount = c.tryCount;
    r.lastTryTS = 1700000000000;
    EXPECT_EQ(Queue::IsDue(r, r.lastTryTS + c.elapsedMs), c.due) << c.tryCount << " after " << c.elapsedMs;
  }
}

TEST_F(RequestQueue, DueFailuresReenterTheSendQueueInReverseOrder) {
  const int64_t now = Utilities::Timestamp();
  for (const char* name : {"a", "b", "c"}) {
    WexoRequest r = MakeRequest(name);
    r.tryCount = 1;
    r.lastTryTS = name[0] == 'b' ? now : now - 60000;  // b has just failed
    ASSERT_TRUE(Queue::TryAddFailedRequest(r));
  }
  // With one attempt behind them the requests wait 2000 ms: a and c failed 60 seconds ago and
  // move, b stays. The order c, a is the reverse of how they were added.
  Queue::ProcessQueues(false);
  EXPECT_TRUE(Posts().empty());  // moved requests are posted by later passes
  EXPECT_EQ(Bodies(Queue::requestQueue), Bodies(std::vector{MakeRequest("c"), MakeRequest("a")}));
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("b")}));
}

TEST_F(RequestQueue, FailedListRefusesThe101stRequest) {
  for (int i = 0; i < Queue::MAX_FAILED_COUNT; ++i) ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("f")));
  // A refusal is reported only by the return value, so the caller has to keep the request
  // somewhere else or lose it.
  EXPECT_FALSE(Queue::TryAddFailedRequest(MakeRequest("one too many")));
  EXPECT_EQ(Queue::failedRequestQueue.size(), 100u);
  EXPECT_TRUE(Logged("Failed Queue size -> 100"));
}

TEST_F(RequestQueue, BridgeRepliesReopenTheQueueAndKeepFailures) {
  Queue::processQueues = false;
  Queue::HandleSuccessResponse(R"({"ok":true})");
  EXPECT_TRUE(Queue::processQueues);

  Queue::processQueues = false;
  Queue::HandleFailedRequest(DataModels::JsonSerializer::Serialize(MakeRequest("back")));
  EXPECT_TRUE(Queue::processQueues);
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("back")}));

  // A reply that does not parse into a request is dropped without throwing, even "[1]", which is
  // valid JSON but not an object.
  for (const char* reply : {"not json", "[1]", "{\"url\":", ""}) Queue::HandleFailedRequest(reply);
  EXPECT_EQ(Queue::failedRequestQueue.size(), 1u);
}

TEST_F(RequestQueue, SaveWithNothingPendingWritesAnEmptyQueue) {
  Queue::SaveQueues();
  EXPECT_EQ(QueueFile(), R"({"queue":[]})");
}

TEST_F(RequestQueue, SaveWritesEveryUnconfirmedRequestAndKeepsTheLists) {
  ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("failed")));
  Queue::AddToQueue(MakeRequest("queued"));
  Queue::AddToQueue(MakeRequest("posted"));
  // Moves the last request into the in-flight list by hand, which imitates a handover without
  // going through the bridge.
  Queue::requestQueue.pop_back();
  Queue::inFlightRequests.push_back(MakeRequest("posted"));
  Queue::SaveQueues();
  EXPECT_EQ(Queue::PendingCount(), 3u) << "the file mirrors memory; nothing is handed off by saving";
  auto saved = DataModels::JsonSerializer::TryParse<DataModels::QueueData>(QueueFile().value_or(""));
  ASSERT_TRUE(saved);
  // The file order is fixed: in-flight requests first, then failed ones, then those still waiting
  // to be sent.
  EXPECT_EQ(Bodies(saved->queue), Bodies(std::vector{MakeRequest("posted"), MakeRequest("failed"), MakeRequest("queued")}));
}

// The file is written without a JSON tree; its text must stay exactly what the serializer writes.
TEST_F(RequestQueue, QueueFileTextIsTheSerializersText) {
  std::vector<WexoRequest> requests;
  for (const std::string& data : {std::string(R"({"q":"a \"quoted\" \\ text"})"), std::string("line\nbreak\ttab"),
                                  std::string("\xC3\xBC ok, \xFF broken"), std::string()}) {
    WexoRequest r = MakeRequest("x");
    // The samples cover what an escaper can get wrong: quotes and backslashes, control characters,
    // valid UTF-8 next to a broken byte, and empty text. The negative numbers below do the same
    // for the integer output.
    r.data = data;
    r.tryCount = -3;
    r.lastTryTS = -1;
    r.userId = "\x01id";
    requests.push_back(r);
  }
  for (const WexoRequest& r : requests) Queue::AddToQueue(r);
  ASSERT_TRUE(Queue::SaveQueues());
  EXPECT_EQ(QueueFile(), DataModels::JsonSerializer::Serialize(DataModels::QueueData{requests}));
}

TEST_F(RequestQueue, NextRunRestoresWithFreshAttemptsAddressesAndNoFutureTimes) {
  Wexo::isInit = false;
  WexoRequest pending = MakeRequest("pending", RequestType::PROGRESSION);
  pending.url = "http://old-host.test/v2/data/progression";
  pending.tryCount = 4;
  pending.lastTryTS = 1234;
  WexoRequest future = MakeRequest("future");
  future.lastTryTS = Utilities::Timestamp() + 86400000;  // the clock was set back since
  Queue::AddToQueue(pending);
  Queue::AddToQueue(future);
  Queue::SaveQueues();

  Queue::Reset();  // a new run
  // The saved address is not reused: the restored one is built from the current base URL and the
  // request type, so the base has to be set before RebuildQueue.
  WexoBase::SetBaseUrl("http://new-host.test");
  Queue::RebuildQueue();
  ASSERT_EQ(Queue::failedRequestQueue.size(), 2u);
  const WexoRequest& restored = Queue::failedRequestQueue[0];
  EXPECT_EQ(restored.url, "http://new-host.test/v2/data/progression");
  EXPECT_EQ(restored.tryCount, 0);
  EXPECT_EQ(restored.lastTryTS, 1234);
  EXPECT_EQ(restored.data, pending.data);
  EXPECT_LE(Queue::failedRequestQueue[1].lastTryTS, Utilities::Timestamp()) << "a future time is taken as now";
  EXPECT_TRUE(QueueFile());

  // A second restore in the same run reads nothing: memory already holds it all.
  Queue::RebuildQueue();
  EXPECT_EQ(Queue::failedRequestQueue.size(), 2u);
}

TEST_F(RequestQueue, AFutureAttemptTimeFallsDueAfterTheDelayFromNow) {
  WexoRequest r = MakeRequest("future");
  r.tryCount = 1;
  r.lastTryTS = Utilities::Timestamp() + 3600000;
  ASSERT_TRUE(Queue::TryAddFailedRequest(r));
  // The pass pulls the future time back to now but does not send. With one attempt the wait is
  // then 2000 ms, so 2001 ms later it is due; without the clamp it would wait an extra hour.
  Queue::ProcessQueues(false);
  ASSERT_EQ(Queue::failedRequestQueue.size(), 1u);
  const int64_t clamped = Queue::failedRequestQueue[0].lastTryTS;
  EXPECT_LE(clamped, Utilities::Timestamp());
  EXPECT_TRUE(Queue::IsDue(Queue::failedRequestQueue[0], clamped + 2001));
}

TEST_F(RequestQueue, FailedWriteKeepsThePendingRequests) {
  // A directory in the file's place makes every write fail.
  const auto blocker = folder_.Path() / Queue::QUEUE_DATA_FILE;
  std::filesystem::create_directory(blocker);
  Queue::AddToQueue(MakeRequest("a"));
  ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("b")));
  // A failed save must leave memory untouched, since it then holds the only copy; the second save
  // below succeeds with the same two requests.
  EXPECT_FALSE(Queue::SaveQueues());
  EXPECT_EQ(Queue::PendingCount(), 2u);

  std::filesystem::remove(blocker);
  EXPECT_TRUE(Queue::SaveQueues());
  auto saved = DataModels::JsonSerializer::TryParse<DataModels::QueueData>(QueueFile().value_or(""));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->queue.size(), 2u);
}

TEST_F(RequestQueue, FailuresBeyondTheCapAreKeptAndRejoinAsTheListDrains) {
  for (int i = 0; i < Queue::MAX_FAILED_COUNT; ++i) {
    WexoRequest r = MakeRequest("f" + std::to_string(i));
    r.tryCount = 1;
    r.lastTryTS = Utilities::Timestamp();
    ASSERT_TRUE(Queue::TryAddFailedRequest(r));
  }
  // All 100 slots are taken, so this failure goes to heldRequests instead of being dropped.
  Queue::HandleFailedRequest(DataModels::JsonSerializer::Serialize(MakeRequest("beyond")));
  EXPECT_EQ(Queue::heldRequests.size(), 1u);
  Queue::SaveQueues();
  auto saved = DataModels::JsonSerializer::TryParse<DataModels::QueueData>(QueueFile().value_or(""));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->queue.size(), 101u) << "kept in the file too";

  Queue::failedRequestQueue.pop_back();
  // The other entries failed moments ago and are not due, so the slot freed by pop_back is the
  // only room, and the held request takes it in this pass.
  Queue::ProcessQueues(false);
  EXPECT_TRUE(Queue::heldRequests.empty());
  EXPECT_EQ(Queue::failedRequestQueue.back().data, MakeRequest("beyond").data);
}

TEST_F(RequestQueue, BridgeOutcomesSettleTheInFlightCopyAndTheFileFollows) {
  WexoBase::_UserResponse = DataModels::UserResponse{};
  WexoBase::_UserResponse->user_id = "u-1";
  Queue::RebuildQueue();
  for (const char* name : {"confirmed", "failed", "rejected"}) Queue::AddToQueue(MakeRequest(name));
  Queue::ForceProcessQueue();
  ASSERT_EQ(Queue::inFlightRequests.size(), 3u);
  // Reads the file anew on each call. A missing or unparsable file gives an empty list, so the
  // size check below also proves that the file exists.
  auto fileBodies = [&] {
    auto saved = DataModels::JsonSerializer::TryParse<DataModels::QueueData>(QueueFile().value_or(""));
    return saved ? Bodies(saved->queue) : std::vector<std::string>{};
  };
  EXPECT_EQ(fileBodies().size(), 3u) << "handed over, not yet confirmed: still in the file";

  Queue::HandleConfirmedRequest(DataModels::JsonSerializer::Serialize(MakeRequest("confirmed")));
  Queue::HandleFailedRequest(DataModels::JsonSerializer::Serialize(MakeRequest("failed")));
  std::string rejected = DataModels::JsonSerializer::Serialize(MakeRequest("rejected"));
  // The index size() - 1 is that of the closing brace, so the status becomes one more member of
  // the same JSON object.
  rejected.insert(rejected.size() - 1, R"(,"status":413)");
  Queue::HandleRejectedRequest(rejected);

  EXPECT_TRUE(Queue::inFlightRequests.empty());
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("failed")}));
  EXPECT_EQ(CountLogged("with status 413"), 1);
  EXPECT_TRUE(LoggedAt(engine::LogType::Warning, "refused a EVENT request with status 413"));
  Queue::SaveQueues();
  // Only the failure is still pending: a confirmed request is finished, and a rejected one is
  // logged and given up, not retried.
  EXPECT_EQ(fileBodies(), Bodies(std::vector{MakeRequest("failed")}));
}

TEST_F(RequestQueue, UnreadableQueueFileReportsAndRestoresNothing) {
  ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("in memory")));
  ASSERT_TRUE(engine::Files::WriteAllText(Queue::QUEUE_DATA_FILE, R"({"queue":[{"url":)"));
  Queue::RebuildQueue();
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("in memory")}));
  ASSERT_EQ(Queue::requestQueue.size(), 1u);  // the "json_convert_error" event
  const std::string& event = Queue::requestQueue[0].data;
  EXPECT_NE(event.find(R"("type":"json_convert_error")"), std::string::npos);
  // The quotes appear escaped because the error details are JSON text stored inside a string of
  // the event.
  EXPECT_NE(event.find(R"(\"error\": \")"), std::string::npos);
  // Moved aside, kept for inspection: the next run neither trips over it nor reports it again.
  EXPECT_FALSE(engine::Files::Exists(Queue::QUEUE_DATA_FILE));
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
    aside += entry.path().filename().string().starts_with("MIRSK_REQUEST_QUEUE.corrupt-");
  EXPECT_EQ(aside, 1);

  // RebuildQueue reads the file once per run, so a new run is needed here. A blank file counts as
  // no queue: nothing is restored and no error event is added.
  Queue::Reset();
  ASSERT_TRUE(engine::Files::WriteAllText(Queue::QUEUE_DATA_FILE, ""));
  Queue::RebuildQueue();
  EXPECT_TRUE(Queue::failedRequestQueue.empty());
  EXPECT_TRUE(Queue::requestQueue.empty());
}

TEST_F(RequestQueue, FailedPostComesBackThroughTheBridgeAndIsResent) {
  WexoBase::_UserResponse = DataModels::UserResponse{};
  WexoBase::_UserResponse->user_id = "u-7";
  WexoBase::_InitResponse = DataModels::InitResponse{};
  DataModels::EventData event = DataModels::EventData::CreateEventData();
  event.type = "level-restarted";
  Queue::AddToQueue(WexoRequest(RequestType::EVENT, event));
  Queue::ProcessQueues(false);
  ASSERT_EQ(Posts().size(), 1u);

  // The bridge answers with the request as it was handed over.
  WexoRequest echoed;
  echoed.url = Posts()[0].url;
  echoed.data = Posts()[0].body;
  echoed.tryCount = Posts()[0].tryCount;
  echoed.lastTryTS = Posts()[0].lastTryTS - 3000;  // failed long enough ago
  // A recorded post carries neither user id nor request type, so both are filled in by hand to
  // complete the echo.
  echoed.userId = "u-7";
  echoed.requestType = RequestType::EVENT;
  Queue::HandleFailedRequest(DataModels::JsonSerializer::Serialize(echoed));
  // The echo carries one attempt, so its delay is 2000 ms and the 3000 ms taken off above make it
  // due. One pass only moves it; the next one posts it and raises the count to 2.
  Queue::ProcessQueues(false);  // due: back in the send queue
  Queue::ProcessQueues(false);  // posted again
  ASSERT_EQ(Posts().size(), 2u);
  EXPECT_EQ(Posts()[1].body, Posts()[0].body);
  EXPECT_EQ(Posts()[1].tryCount, 2);
}

}  // namespace
