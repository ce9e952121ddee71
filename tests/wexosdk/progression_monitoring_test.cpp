// Level progression through the event API: the guard, try counts, durations and the level
// increment; frame-rate sampling and its once-per-level report; error and exception reports.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/resources.h"
#include "engine/storage/player_prefs.h"
#include "tests/wexosdk/sdk_fixture.h"
#include "wexosdk/datamodels/json_serializer.h"
#include "wexosdk/datamodels/monitoring_data.h"
#include "wexosdk/datamodels/progression_data.h"
#include "wexosdk/monitoring_system.h"
#include "wexosdk/progression_tracker.h"
#include "wexosdk/request_queue_system.h"
#include "wexosdk/wexo.h"
#include "wexosdk/wexo_base.h"
#include "wexosdk/wexo_settings_so.h"

namespace {

using namespace WexoSDK;
using namespace WexoSDK::DataModels;
using RequestType = WexoRequest::RequestType;
using Queue = RequestQueueSystem;
using Tracker = ProgressionTracker;

// Sends level events through Wexo, as a game would, and reads the results from the static request
// queue, tracker and monitoring state. An event first passes a guard that knows the last one; an
// accepted one is queued as a progression request, and the end of a level also moves the level on
// and checks the frame rates sampled meanwhile. Time passes only through engine steps of 1/60 s,
// so durations are exact. Since the state is static, tests that loop over cases reset what must
// not carry over.
class Progression : public wexo_test::SdkFixture {
 protected:
  // Parses the waiting progression requests in queue order, so index 0 is the earliest and back()
  // the latest. Each call makes fresh copies and does not touch the queue.
  std::vector<ProgressionData> Progressions() const {
    std::vector<ProgressionData> out;
    for (const auto& r : Queue::requestQueue)
      if (r.requestType == RequestType::PROGRESSION) out.push_back(*JsonSerializer::TryParse<ProgressionData>(r.data));
    return out;
  }
  std::vector<MonitoringData<std::string>> Monitorings() const {
    std::vector<MonitoringData<std::string>> out;
    for (const auto& r : Queue::requestQueue)
      if (r.requestType == RequestType::MONITORING)
        out.push_back(*JsonSerializer::TryParse<MonitoringData<std::string>>(r.data));
    return out;
  }
  // Reduces the requests to their type texts, so a whole sequence of events can be compared in one
  // line.
  std::vector<std::string> ProgressionTypes() const {
    std::vector<std::string> out;
    for (const auto& p : Progressions()) out.push_back(p.type);
    return out;
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step();
  }
};

TEST_F(Progression, GuardAcceptsOnlyStartsAfterAnEndAndOneStartAtATime) {
  using E = LevelEvent;
  struct Case {
    const char* name;
    std::vector<LevelEvent> events;
    std::vector<std::string> sent;
    // The last event the guard let through. A refused one does not replace it: after complete and
    // fail it is still Complete.
    LevelEvent last;
  };
  const Case cases[] = {
      {"start, start, complete", {E::Start, E::Start, E::Complete}, {"start", "complete"}, E::Complete},
      {"complete, complete", {E::Start, E::Complete, E::Complete}, {"start", "complete"}, E::Complete},
      {"complete, then fail", {E::Start, E::Complete, E::Fail}, {"start", "complete"}, E::Complete},
      {"fail, then start", {E::Start, E::Fail, E::Start}, {"start", "fail", "start"}, E::Start},
      {"fail with no level playing", {E::Fail, E::Fail, E::Start}, {"start"}, E::Start},
      {"complete with no level playing", {E::Complete, E::Start, E::Complete}, {"start", "complete"}, E::Complete},
  };
  for (const Case& c : cases) {
    // Both are needed: the tracker would otherwise remember the last event of the previous case,
    // and the queue its requests.
    Tracker::Reset();
    Queue::Reset();
    for (LevelEvent e : c.events) Wexo::SendProgressionData(e, "5", CustomData{});
    EXPECT_EQ(ProgressionTypes(), c.sent) << c.name;
    EXPECT_EQ(Tracker::LastPostedProgressionEvent, c.last) << c.name;
  }
}

TEST_F(Progression, StartCountsTriesAndCompletionReportsTheCompletedLevel) {
  CustomData moves;
  moves.AddObject("moveCount", 12).AddObject("wrongMoveCount", 3);
  Wexo::SendProgressionData(LevelEvent::Start, "5", CustomData{});
  Steps(90);
  Wexo::SendProgressionData(LevelEvent::Start, "5", CustomData{});  // ignored: the level is playing
  Wexo::SendProgressionData(LevelEvent::Complete, "5", moves);

  const auto sent = Progressions();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, "start");
  EXPECT_EQ(sent[0].level_try_count, 1);
  EXPECT_EQ(sent[0].custom_data, "{}");
  EXPECT_EQ(sent[1].type, "complete");
  // The report names the level that was finished, while the stored player level has already moved
  // on to 6.
  EXPECT_EQ(sent[1].level, "5");
  EXPECT_EQ(sent[1].level_try_count, 1);
  EXPECT_DOUBLE_EQ(sent[1].level_duration, 1.5);  // 90 frames of 1/60 s
  EXPECT_EQ(sent[1].custom_data, R"({"moveCount": "12","wrongMoveCount": "3"})");
  EXPECT_EQ(Tracker::GetPlayerLevel(), "6");
  EXPECT_EQ(Tracker::CurrentLevelDuration, 0.0);

  // A retry of a level counts on: a fail, then the same level again.
  Wexo::SendProgressionData(LevelEvent::Start, "6", CustomData{});
  Wexo::SendProgressionData(LevelEvent::Fail, "6", CustomData{});
  Wexo::SendProgressionData(LevelEvent::Start, "6", CustomData{});
  // The fail in between does not clear the count, so the second start of level 6 is try 2.
  EXPECT_EQ(Progressions().back().level_try_count, 2);
}

TEST_F(Progression, CompletionsWithinTwoSecondsAdvanceTheLevelOnce) {
  struct Step {
    int framesBefore;  // 60 frames = 1 s of game time
    const char* levelAfter;
  };
  // The two seconds run from the last advance, not from the last completion. After the first
  // advance the completions come at frames 60, 119 and 121; just the last is past 120 frames and
  // gives "7". The wait then starts anew: 119 frames are too few, and 2 more give "8".
  const Step steps[] = {{0, "6"}, {60, "6"}, {59, "6"}, {2, "7"}, {119, "7"}, {2, "8"}};
  Tracker::SetPlayerLevel("5");
  for (const Step& s : steps) {
    Steps(s.framesBefore);
    // A start has to precede each completion, or the guard would drop the completion before the
    // level is looked at.
    Wexo::SendProgressionData(LevelEvent::Start);
    Wexo::SendProgressionData(LevelEvent::Complete);
    EXPECT_EQ(Tracker::GetPlayerLevel(), s.levelAfter) << "after " << s.framesBefore << " frames";
  }
}

TEST_F(Progression, LevelTextThatIsNoWholeNumberIsNotAdvanced) {
  // Surrounding spaces, thousands commas and exponents are accepted, so "3e1" counts as 30 and
  // becomes 31. Fractions, words and empty text stay as they are.
  const std::pair<const char*, const char*> cases[] = {
      {"boss", "boss"}, {"7.5", "7.5"}, {"", ""}, {" 12 ", "13"}, {"1,000", "1001"}, {"3e1", "31"}};
  for (const auto& [level, after] : cases) {
    // No frames pass between the cases, so the reset must also clear the two-second wait;
    // otherwise "1,000" would not advance right after " 12 ".
    Tracker::Reset();
    Wexo::SendProgressionData(LevelEvent::Start, level, CustomData{});
    Wexo::SendProgressionData(LevelEvent::Complete, level, CustomData{});
    EXPECT_EQ(Tracker::GetPlayerLevel(), after) << '"' << level << '"';
    // The report carries the level text as it was given, spaces and commas included.
    ASSERT_EQ(Progressions().back().level, level);
  }
}

TEST_F(Progression, NoneAndPauseAreNoProgressionEvents) {
  struct Case {
    LevelEvent event;
    bool playing;
    bool throws;
  };
  // None throws whether or not a level is playing, whereas Pause throws only during a level and is
  // otherwise passed over quietly.
  const Case cases[] = {{LevelEvent::None, false, true},
                        {LevelEvent::None, true, true},
                        {LevelEvent::Pause, true, true},
                        {LevelEvent::Pause, false, false}};
  for (const Case& c : cases) {
    Tracker::Reset();
    Queue::Reset();
    if (c.playing) Wexo::SendProgressionData(LevelEvent::Start, "3", CustomData{});
    // Taken after the optional start, which adds a request of its own.
    const size_t before = Progressions().size();
    if (c.throws)
      EXPECT_THROW(Wexo::SendProgressionData(c.event, "3", CustomData{}), std::out_of_range) << ToString(c.event);
    else
      EXPECT_NO_THROW(Wexo::SendProgressionData(c.event, "3", CustomData{})) << ToString(c.event);
    EXPECT_EQ(Progressions().size(), before);
    // The event is remembered even when the call throws or sends nothing.
    EXPECT_EQ(Tracker::LastPostedProgressionEvent, c.event);
  }
}

TEST_F(Progression, TimeInTheBackgroundAfterAPauseIsNotPlayTime) {
  engine_.ReportFocus(true);
  Wexo::SendProgressionData(LevelEvent::Start, "2", CustomData{});
  Steps(60);
  // The call throws, yet Pause is remembered as the last event. That is what keeps the frames in
  // the background out of the level's duration.
  EXPECT_THROW(Wexo::SendProgressionData(LevelEvent::Pause, "2", CustomData{}), std::out_of_range);
  engine_.ReportFocus(false);
  Steps(120);  // two seconds away
  engine_.ReportFocus(true);
  Steps(30);
  Wexo::SendProgressionData(LevelEvent::Fail, "2", CustomData{});
  // Fail after Pause is not a start after an end, so it is accepted with the level playing.
  // The start is still held: saving on focus loss keeps what it writes.
  ASSERT_EQ(ProgressionTypes(), (std::vector<std::string>{"start", "fail"}));
  // 60 frames before the pause and 30 after the return make 90, or 1.5 s. With the 120 frames in
  // between it would be 3.5 s.
  EXPECT_DOUBLE_EQ(Progressions()[1].level_duration, 1.5);
}

TEST_F(Progression, LowAverageFrameRateIsReportedOncePerLevel) {
  struct Case {
    std::vector<double> samples;
    bool reported;
    const char* fps;
  };
  // The average is rounded to one decimal before it is compared, and 30.0 itself is not low. The
  // rows depend on their order: the third has the same samples as the second and stays silent
  // because the second has already been reported.
  const Case cases[] = {
      {{30, 30, 30, 30, 29.8}, false, nullptr},  // 29.96 rounds to 30.0
      {{30, 30, 30, 30, 29.7}, true, "29.9"},    // 29.94 rounds to 29.9
      {{30, 30, 30, 30, 29.7}, false, nullptr},  // the same level again
  };
  for (const Case& c : cases) {
    Queue::Reset();
    Steps(150);  // clear of the 2 s level increment guard
    Wexo::SendProgressionData(LevelEvent::Start, "5", CustomData{});
    // Set after the start, because starting a level takes a sample of its own, which would shift
    // the average.
    MonitoringSystem::fpsRecords = c.samples;
    Wexo::SendProgressionData(LevelEvent::Complete, "5", CustomData{});
    const auto reports = Monitorings();
    ASSERT_EQ(reports.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(reports[0].type, "low_avg_fps");
      EXPECT_EQ(reports[0].level, "6");  // the level has advanced before the monitoring step
      EXPECT_EQ(reports[0].log_data, std::string(R"({"fps":)") + c.fps + "}");
    }
    EXPECT_FALSE(MonitoringSystem::isRecordFPSOn);
    ASSERT_TRUE(MonitoringSystem::fpsRecords);
    // The list is emptied after each level, reported or not, so samples do not leak into the next
    // one.
    EXPECT_TRUE(MonitoringSystem::fpsRecords->empty());
  }
  // The mark that prevents a second report is kept in the player preferences under the level after
  // the advance, 6, and not under the level played.
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("low_avg_fps_6_reported"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("low_avg_fps_5_reported"));
}

TEST_F(Progression, FrameRateIsSampledEveryTwoSecondsDuringALevel) {
  Steps(1);  // a frame duration to measure
  Wexo::SendProgressionData(LevelEvent::Start, "4", CustomData{});
  ASSERT_TRUE(MonitoringSystem::isRecordFPSOn);
  // The first sample is taken at the start itself, without waiting for the first interval.
  EXPECT_EQ(MonitoringSystem::fpsRecords->size(), 1u);
  Steps(119);  // just under 2 s: the mark is not passed yet
  EXPECT_EQ(MonitoringSystem::fpsRecords->size(), 1u);
  // 119 + 2 = 121 frames, just over the 120 that make two seconds.
  Steps(2);
  EXPECT_EQ(MonitoringSystem::fpsRecords->size(), 2u);
  EXPECT_DOUBLE_EQ(MonitoringSystem::fpsRecords->back(), 60.0);
  Wexo::SendProgressionData(LevelEvent::Fail, "4", CustomData{});
  EXPECT_FALSE(MonitoringSystem::isRecordFPSOn);
  EXPECT_TRUE(Monitorings().empty());  // 60 fps is no low average
}

class LogReports : public Progression {
 protected:
  void SetUp() override {
    Progression::SetUp();
    // Attached after the base set-up, so messages logged during that set-up do not reach this
    // handler.
    engine::Log::MessageReceived().Add(host_, &Wexo::HandleLog);
  }
};

TEST_F(LogReports, EachErrorTextIsReportedOncePerLevel) {
  struct Entry {
    engine::LogType kind;
    const char* text;
    const char* level;
  };
  // A repeat is recognised by kind, text and level together: the second "boom" on level 1 is
  // dropped, but the one on level 2 is reported. Warnings and infos are not reported.
  const Entry entries[] = {
      {engine::LogType::Error, "boom", "1"},     {engine::LogType::Error, "boom", "1"},
      {engine::LogType::Warning, "careful", "1"}, {engine::LogType::Info, "hello", "1"},
      {engine::LogType::Error, "boom", "2"},     {engine::LogType::Error, "other", "2"},
  };
  for (const Entry& e : entries) {
    Tracker::SetPlayerLevel(e.level);
    engine::Log::Write(e.kind, e.text, "at Board.Update");
  }
  // Logged while the level is still 2 from the last entry. Type and message are joined with a
  // colon in the report.
  engine::Log::Exception("std::runtime_error", "bad move", "Piece.Drag");

  std::vector<std::string> seen;
  for (const auto& m : Monitorings()) seen.push_back(m.type + " " + m.level + " " + m.log_data);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      R"(error 1 {"log_string":"boom","stack_trace":"at Board.Update"})",
                      R"(error 2 {"log_string":"boom","stack_trace":"at Board.Update"})",
                      R"(error 2 {"log_string":"other","stack_trace":"at Board.Update"})",
                      R"(exception 2 {"log_string":"std::runtime_error: bad move","stack_trace":"Piece.Drag"})",
                  }));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("error_boom_1_reported"));
}

TEST_F(LogReports, TheSdksOwnErrorsAreReportedButNotWhileDisabled) {
  Tracker::SetPlayerLevel("9");
  host_->SetEnabled(false);
  // This message is lost rather than held back: the single report expected at the end is a
  // different one.
  engine::Log::Error("while disabled");
  EXPECT_TRUE(Monitorings().empty());

  host_->SetEnabled(true);
  auto settings = std::make_unique<WexoSettingsSO>();  // an application without an id
  engine::Engine::Current().Assets().Add(WexoSettingsSO::ASSET_NAME, std::move(settings));
  WexoBase::Reset();
  Wexo::isInitStarted = false;
  // Init runs twice with the id missing, and a single report must come of it.
  host_->Init();
  host_->Init();
  const auto reports = Monitorings();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].type, "error");
  EXPECT_EQ(reports[0].log_data, R"({"log_string":"(Wexo) APP ID empty","stack_trace":""})");
}

}  // namespace
