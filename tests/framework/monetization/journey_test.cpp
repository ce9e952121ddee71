// The journey reporter: numbered journeys of focused real time, their events and persisted
// report, the first interstitial at the end of journey 2, restarts, focus loss and rewarded resets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/player_prefs.h"
#include "framework/monetization/rw_config.h"
#include "tests/framework/monetization/monetization_fixture.h"

namespace {

using monetization_test::MonetizationTest;
using QarvVantle::Monetization::RWConfig;
using QarvVantle::Monetization::UserJourneyReporter;
using List = std::vector<std::string>;

// Runs the journey reporter on simulated time and compares the events it sends with the report it
// persists. Setup() reads the stored report and begins, resumes or advances a journey; after that,
// focused seconds alone carry it to its end, where it sends a completed event and begins the next.
// Relaunch() stands for a restart of the game, so a stored report must be set after it and before
// Setup(). Most times are checked from both sides, a tenth of a second before the limit and a
// tenth after.
std::string Report() { return UserJourneyReporter::UserJourneyLatestReport(); }

TEST_F(MonetizationTest, JourneysFollowTheirScheduleAndJourneyTwoEndsWithTheFirstInterstitial) {
  AddAdPlacements();
  UserJourneyReporter* reporter = AddReporter();
  // Setup begins the first journey at once: the begin event and the stored report are there before
  // any time passes.
  reporter->Setup();
  EXPECT_EQ(Events(), List{"001_journey_begin"});
  EXPECT_EQ(Report(), "Journey_1_Started");

  Seconds(59.9);
  EXPECT_EQ(Events().size(), 1u) << "journey 1 lasts 60 s";
  Seconds(0.2);
  EXPECT_EQ(Events(), (List{"001_journey_begin", "001_journey_completed", "002_journey_begin"}));
  EXPECT_EQ(Report(), "Journey_2_Started");
  EXPECT_FALSE(Logged("Trying Show Inter")) << "the rate-us slot asks for no ad";

  Seconds(60);
  EXPECT_EQ(Events(), (List{"001_journey_begin", "001_journey_completed", "002_journey_begin", "002_journey_completed",
                              "003_journey_begin"}));
  // One request and one showing: the ad belongs to the end of journey 2, since the end of journey
  // 1 logged no request.
  EXPECT_EQ(LinesWith("-----> Trying Show Inter").size(), 1u);
  EXPECT_EQ(LinesWith("-----> Show Inter").size(), 1u);
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f) << "the interstitial opened and closed in one call";
  EXPECT_EQ(reporter->JourneyLevel, 3);

  // Regular journeys last 90 s each, and each ends with an interstitial.
  Seconds(90);
  EXPECT_EQ(Events().back(), "004_journey_begin");
  EXPECT_EQ(LinesWith("-----> Trying Show Inter").size(), 2u);
}

TEST_F(MonetizationTest, StartUpResumesOrAdvancesFromThePersistedReport) {
  // A stored report and what Setup must make of it: the events sent at once, the report written
  // back and the journey number.
  struct Case {
    std::string stored;
    List atSetup;
    std::string reportAfter;
    int32_t journey;
  };
  const Case cases[] = {
      {"", {"001_journey_begin"}, "Journey_1_Started", 1},
      {"Journey_5_Started", {}, "Journey_5_Started", 5},           // interrupted: resumed without a begin event
      {"Journey_5_Completed", {"006_journey_begin"}, "Journey_6_Started", 6},
      {"Journey_0_Completed", {"002_journey_begin"}, "Journey_2_Started", 2},  // 0 counts as 1, then advances
      {"Journey_999_Completed", {"1000_journey_begin"}, "Journey_1000_Started", 1000},
      {"Journey_x_Started", {"001_journey_begin"}, "Journey_1_Started", 1},     // not ours: start again, with a warning
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Every row needs a reporter that has not yet read a report, and an event list without the
    // events of the row before.
    Relaunch();
    // The first row means a player with no stored report, so the key is removed instead of being
    // written.
    if (c.stored.empty()) engine::PlayerPrefs::DeleteKey(UserJourneyReporter::LATEST_REPORT_KEY);
    else UserJourneyReporter::SetUserJourneyLatestReport(c.stored);
    UserJourneyReporter* reporter = AddReporter();
    reporter->Setup();
    EXPECT_EQ(Events(), c.atSetup);
    EXPECT_EQ(Report(), c.reportAfter);
    EXPECT_EQ(reporter->JourneyLevel, c.journey);
  }
  // The unreadable report is the last row, so no further relaunch comes between its warning and
  // this check.
  EXPECT_TRUE(Logged("unreadable report 'Journey_x_Started'"));
}

TEST_F(MonetizationTest, AJourneyInterruptedByARestartRunsItsFullLengthAgain) {
  AddReporter()->Setup();  // journey 1: 60 s
  // Half of the 60 s has run. If these 30 s were kept, the journey would end 30 s after the
  // restart, well inside the 59.9 s checked below.
  Seconds(30);
  Relaunch();
  UserJourneyReporter* reporter = AddReporter();
  reporter->Setup();
  EXPECT_TRUE(Events().empty()) << "the interrupted journey resumes without a second begin";
  Seconds(59.9);
  EXPECT_TRUE(Events().empty()) << "its seconds counted before the restart are lost";
  Seconds(0.2);
  EXPECT_EQ(Events(), (List{"001_journey_completed", "002_journey_begin"}));

  // A regular journey 5 interrupted at start-up runs its full 90 s again.
  Relaunch();
  UserJourneyReporter::SetUserJourneyLatestReport("Journey_5_Started");
  AddReporter()->Setup();
  Seconds(89.9);
  EXPECT_TRUE(Events().empty());
  Seconds(0.2);
  // Calling front() on an empty list is undefined, so the test must stop here if nothing was sent.
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().front(), "005_journey_completed");
}

TEST_F(MonetizationTest, OnlyFocusedTimeCountsAndAPartialSecondIsLost) {
  eng->ReportFocus(true);
  UserJourneyReporter* reporter = AddReporter();
  reporter->Setup();
  // Time is counted in whole seconds: of 42.7 s, 42 are kept when the focus goes and 0.7 is
  // dropped.
  Seconds(42.7);
  eng->ReportFocus(false);
  EXPECT_EQ(reporter->elapsedTime, 42.0f);
  EXPECT_FALSE(reporter->isCorRunning);
  Seconds(300);
  EXPECT_EQ(Events(), List{"001_journey_begin"}) << "no time counts without focus";
  eng->ReportFocus(true);
  // 60 − 42 = 18 s remain; 17.9 s is just short of that and the next 0.2 s passes it.
  Seconds(17.9);
  EXPECT_EQ(Events().size(), 1u);
  Seconds(0.2);
  EXPECT_EQ(Events().back(), "002_journey_begin") << "60 − 42 s after the focus came back";
}

TEST_F(MonetizationTest, FocusBeforeSetupStartsNoJourney) {
  UserJourneyReporter* reporter = AddReporter();
  // Regaining focus normally resumes the timing, but without Setup there is no journey to resume.
  // The 61 s that follow exceed the first journey's 60 s, so one started by mistake would show.
  eng->ReportFocus(false);
  eng->ReportFocus(true);
  Seconds(61);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(reporter->isCorRunning);
}

TEST_F(MonetizationTest, ARewardedResetKeepsOnlyTheUnprotectedPartOfTheJourney) {
  // The expected time is the smaller of the elapsed seconds and the journey's length less its
  // protected part: min(80, 90 − 60) = 30, min(20, 30) = 20, min(45, 60 − 60) = 0 and min(45, 60 −
  // 0) = 45.
  struct Case {
    std::string stored;
    double secondsIn;
    float after;
  };
  const Case cases[] = {
      {"Journey_2_Completed", 80, 30},  // regular journey 3: 90 − 60
      {"Journey_2_Completed", 20, 20},  // below the cap: unchanged
      {"Journey_1_Completed", 45, 0},   // journey 2: 60 − 60, its full minute starts again
      {"", 45, 45},                     // journey 1: 60 − 0 caps nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored + " after " + std::to_string(c.secondsIn) + " s");
    Relaunch();
    UserJourneyReporter::SetUserJourneyLatestReport(c.stored);
    UserJourneyReporter* reporter = AddReporter();
    reporter->Setup();
    Seconds(c.secondsIn);
    reporter->ResetTimer();
    EXPECT_EQ(reporter->elapsedTime, c.after);
    EXPECT_TRUE(reporter->isCorRunning) << "timing goes on";
  }
}

TEST_F(MonetizationTest, WithDebugAdsOnAnInterstitialJourneyStillEndsAndTheNextBeginsAFrameLater) {
  // With debug ads on, the journey's end asks for no interstitial, so the next journey cannot wait
  // for one to close.
  RWConfig::SetIsDebugAdsEnable(true);
  AddAdPlacements();
  UserJourneyReporter::SetUserJourneyLatestReport("Journey_1_Completed");
  UserJourneyReporter* reporter = AddReporter();
  reporter->Setup();
  Seconds(60);
  // At 60 s journey 2 is completed but journey 3 has not begun. The two frames stepped next let it
  // start.
  EXPECT_EQ(Events(), (List{"002_journey_begin", "002_journey_completed"}));
  Steps(2);
  EXPECT_EQ(Events(), (List{"002_journey_begin", "002_journey_completed", "003_journey_begin"}));
  EXPECT_FALSE(Logged("Trying Show Inter"));
  EXPECT_EQ(reporter->JourneyLevel, 3);
}

TEST_F(MonetizationTest, JourneyArraysUseTheirLastEntryPastTheEnd) {
  // Setup is not called: both getters work from the arrays and JourneyLevel alone, so the test can
  // set these directly.
  UserJourneyReporter* reporter = AddReporter();
  reporter->RegularInterTimerDuration = {90, 80, 70};
  reporter->RegularInterDelay = {10, 20, 30};
  struct Case {
    int32_t journey, length, delay;
  };
  // Regular journeys start at 3, so the index is the journey number minus 3, held within the
  // array: 4 gives entry 1, 1000 gives the last entry, and 0 or −4 gives the first.
  for (const Case& c : {Case{3, 90, 10}, Case{4, 80, 20}, Case{5, 70, 30}, Case{1000, 70, 30}, Case{0, 90, 10}, Case{-4, 90, 10}}) {
    reporter->JourneyLevel = c.journey;
    EXPECT_EQ(reporter->GetRegularInterDuration(), c.length) << c.journey;
    EXPECT_EQ(reporter->GetRegularInterDelayDuration(), c.delay) << c.journey;
  }
  // Three digits are a minimum width: 4 is padded to "004", while 1000 keeps all four digits.
  EXPECT_EQ(UserJourneyReporter::PaddedNumber(4), "004");
  EXPECT_EQ(UserJourneyReporter::PaddedNumber(1000), "1000");
}

}  // namespace
