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

WexoRequest MakeRequest(const std::string& name, RequestType type = RequestType::EVENT) {
  WexoRequest r;
  r.url = WexoRequest::GetRequestUrl(type);
  r.data = R"({"name":")" + name + "\"}";
  r.userId = "u-1";
  r.requestType = type;
  return r;
}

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
  const Case cases[] = {
      {false, true, true, true, false}, {true, false, true, true, false}, {true, true, false, false, false},
      {true, true, false, true, true},  {true, true, true, false, true},
  };
  for (const Case& c : cases) {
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
  Queue::ProcessQueues(false);
  EXPECT_TRUE(Posts().empty());  // moved requests are posted by later passes
  EXPECT_EQ(Bodies(Queue::requestQueue), Bodies(std::vector{MakeRequest("c"), MakeRequest("a")}));
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("b")}));
}

TEST_F(RequestQueue, FailedListRefusesThe101stRequest) {
  for (int i = 0; i < Queue::MAX_FAILED_COUNT; ++i) ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("f")));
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

  for (const char* reply : {"not json", "[1]", "{\"url\":", ""}) Queue::HandleFailedRequest(reply);
  EXPECT_EQ(Queue::failedRequestQueue.size(), 1u);
}

TEST_F(RequestQueue, SaveWithNothingPendingWritesAnEmptyQueue) {
  Queue::SaveQueues();
  EXPECT_EQ(QueueFile(), R"({"queue":[]})");
}

TEST_F(RequestQueue, SaveWritesFailedThenQueuedAndEmptiesTheLists) {
  ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("failed")));
  Queue::AddToQueue(MakeRequest("queued"));
  Queue::SaveQueues();
  EXPECT_TRUE(Queue::requestQueue.empty());
  EXPECT_TRUE(Queue::failedRequestQueue.empty());
  auto saved = DataModels::JsonSerializer::TryParse<DataModels::QueueData>(QueueFile().value_or(""));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Bodies(saved->queue), Bodies(std::vector{MakeRequest("failed"), MakeRequest("queued")}));
}

TEST_F(RequestQueue, FocusTripBeforeInitRestoresWithFreshAttemptsAndAddresses) {
  Wexo::isInit = false;
  WexoRequest pending = MakeRequest("pending", RequestType::PROGRESSION);
  pending.url = "http://old-host.test/v2/data/progression";
  pending.tryCount = 4;
  pending.lastTryTS = 1234;
  Queue::AddToQueue(pending);
  Queue::SaveQueues();

  WexoBase::SetBaseUrl("http://new-host.test");
  Queue::RebuildQueue();
  ASSERT_EQ(Queue::failedRequestQueue.size(), 1u);
  const WexoRequest& restored = Queue::failedRequestQueue[0];
  EXPECT_EQ(restored.url, "http://new-host.test/v2/data/progression");
  EXPECT_EQ(restored.tryCount, 0);
  EXPECT_EQ(restored.lastTryTS, 1234);
  EXPECT_EQ(restored.data, pending.data);
  EXPECT_TRUE(QueueFile());  // kept until the next save overwrites it
}

TEST_F(RequestQueue, FailedWriteKeepsThePendingRequests) {
  // A directory in the file's place makes every write fail.
  const auto blocker = folder_.Path() / Queue::QUEUE_DATA_FILE;
  std::filesystem::create_directory(blocker);
  Queue::AddToQueue(MakeRequest("a"));
  ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("b")));
  Queue::SaveQueues();
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("b"), MakeRequest("a")}));
  Queue::RebuildQueue();  // focus back: nothing readable, nothing lost
  EXPECT_EQ(Queue::failedRequestQueue.size(), 2u);

  std::filesystem::remove(blocker);
  Queue::SaveQueues();
  EXPECT_TRUE(Queue::failedRequestQueue.empty());
  auto saved = DataModels::JsonSerializer::TryParse<DataModels::QueueData>(QueueFile().value_or(""));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->queue.size(), 2u);
}

TEST_F(RequestQueue, FailedWriteAfterARestoreNeitherLosesNorDuplicates) {
  Queue::AddToQueue(MakeRequest("old"));
  Queue::SaveQueues();
  Queue::RebuildQueue();  // "old" is back in memory; the file still holds it
  ASSERT_EQ(Queue::failedRequestQueue.size(), 1u);

  const auto path = folder_.Path() / Queue::QUEUE_DATA_FILE;
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  Queue::AddToQueue(MakeRequest("new"));
  Queue::SaveQueues();  // fails: both stay in memory
  std::filesystem::remove(path);
  ASSERT_TRUE(engine::Files::WriteAllText(Queue::QUEUE_DATA_FILE,
                                          DataModels::JsonSerializer::Serialize(DataModels::QueueData{{MakeRequest("old")}})));
  Queue::RebuildQueue();  // the stale file is not read a second time
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("old"), MakeRequest("new")}));
}

TEST_F(RequestQueue, FailuresReportedInTheBackgroundSurviveTheRestore) {
  Queue::AddToQueue(MakeRequest("saved"));
  Queue::SaveQueues();
  Queue::HandleFailedRequest(DataModels::JsonSerializer::Serialize(MakeRequest("late failure")));
  Queue::RebuildQueue();
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("saved"), MakeRequest("late failure")}));
}

TEST_F(RequestQueue, UnreadableQueueFileReportsAndRestoresNothing) {
  ASSERT_TRUE(Queue::TryAddFailedRequest(MakeRequest("in memory")));
  ASSERT_TRUE(engine::Files::WriteAllText(Queue::QUEUE_DATA_FILE, R"({"queue":[{"url":)"));
  Queue::RebuildQueue();
  EXPECT_EQ(Bodies(Queue::failedRequestQueue), Bodies(std::vector{MakeRequest("in memory")}));
  ASSERT_EQ(Queue::requestQueue.size(), 1u);  // the "json_convert_error" event
  const std::string& event = Queue::requestQueue[0].data;
  EXPECT_NE(event.find(R"("type":"json_convert_error")"), std::string::npos);
  EXPECT_NE(event.find(R"(\"error\": \")"), std::string::npos);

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
  echoed.userId = "u-7";
  echoed.requestType = RequestType::EVENT;
  Queue::HandleFailedRequest(DataModels::JsonSerializer::Serialize(echoed));
  Queue::ProcessQueues(false);  // due: back in the send queue
  Queue::ProcessQueues(false);  // posted again
  ASSERT_EQ(Posts().size(), 2u);
  EXPECT_EQ(Posts()[1].body, Posts()[0].body);
  EXPECT_EQ(Posts()[1].tryCount, 2);
}

}  // namespace
