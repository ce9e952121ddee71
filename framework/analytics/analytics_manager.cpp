/*
 * Forwards game events to two analytics SDKs through static methods that need no instance, and
 * sequences start-up through the component's lifecycle. Awake activates or initialises the social
 * SDK without waiting for it. Start launches a routine that waits for the publisher SDK,
 * initialises the studio SDK, waits for that too, passes on the ad pacing and finally requests the
 * level. Both waits draw on one time budget, and running out of it lets start-up go on instead of
 * stopping it.
 */
#include "framework/analytics/analytics_manager.h"

#include <cstdio>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "framework/monetization/user_journey_reporter.h"
#include "partners/advertisements/ads_manager.h"
#include "partners/olvanta/olvanta.h"
#include "partners/olvanta/olvanta_ui.h"
#include "partners/olvanta/remote_config.h"
#include "partners/social/social.h"
#include "shell/game_manager.h"
#include "shell/player_pref_keys.h"
#include "wexosdk/ad_configs.h"
#include "wexosdk/level_event.h"
#include "wexosdk/wexo.h"

namespace Qarv::Vantle::Analytics {
namespace {
using QarvVantle::Monetization::UserJourneyReporter;

using WexoSDK::LevelEvent;
using WexoSDK::Wexo;

using OlvantaSDK::Olvanta;
using OlvantaSDK::OlvantaUI;
using SocialSDK::Social;

// Fixed three decimals, so 2.0f reads "2.000 s". A text longer than the buffer is cut short, not
// overrun.
std::string Seconds(float s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(s));
  return text;
}
}  // namespace

// ---- reports -----------------------------------------------------------------------------------

void AnalyticsManager::LogLevelStartEvent(int32_t level, const std::vector<EventParameter>& eventParameters) {
  Olvanta::LevelStarted(level);
  // The parameters are converted only after the publisher call, so a repeated name throws when the
  // publisher has already counted the start and the studio SDK has not. The fail and complete
  // reports behave the same way.
  Wexo::SendProgressionData(LevelEvent::Start, std::to_string(level), CreateCustomData(eventParameters));
}

void AnalyticsManager::LogLevelFailEvent(int32_t level, const std::vector<EventParameter>& eventParameters) {
  Olvanta::LevelFailed(level);
  Wexo::SendProgressionData(LevelEvent::Fail, std::to_string(level), CreateCustomData(eventParameters));
}

void AnalyticsManager::LogLevelCompleteEvent(int32_t level, const std::vector<EventParameter>& eventParameters) {
  // The publisher paces its interstitials on this call: exactly once per completed level.
  Olvanta::LevelCompleted(level);
  Wexo::SendProgressionData(LevelEvent::Complete, std::to_string(level), CreateCustomData(eventParameters));
}

void AnalyticsManager::CustomEvent(const std::string& eventKey, int32_t eventLevel) {
  Olvanta::Event(eventKey, eventLevel);
  Wexo::SendCustomEvent(eventKey, std::to_string(eventLevel));
}

void AnalyticsManager::LogPromptOfferedEvent(const std::string& promptID) {
  // The prompt becomes part of the event name, so each id is its own event: "rate" at level 7
  // sends "prompt_offered_rate" with level 7.
  CustomEvent("prompt_offered_" + promptID, PlayerPrefKeys::CurrentLevel());
}

void AnalyticsManager::LogPromptDeclinedEvent(const std::string& promptID) {
  CustomEvent("prompt_decline_" + promptID, PlayerPrefKeys::CurrentLevel());
}

void AnalyticsManager::LogJourneyEvent(const std::string& journeyLevel, const std::string& type) {
  CustomEvent(journeyLevel + "_journey_" + type, PlayerPrefKeys::CurrentLevel());
}

// ---- parameters ----------------------------------------------------------------------------

WexoSDK::CustomData AnalyticsManager::CreateCustomData(const std::vector<EventParameter>& eventParameters) {
  WexoSDK::CustomData cd;
  for (const auto& [name, value] : eventParameters) AddParameter(cd, name, value);
  return cd;
}

void AnalyticsManager::AddParameter(WexoSDK::CustomData& cd, const std::string& parameterName, const EventValue& obj) {
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        // Absent and unsupported values are left out one at a time: the remaining parameters and
        // the event itself still go out.
        if constexpr (std::is_same_v<V, EventValue::Absent> || std::is_same_v<V, EventValue::Unsupported>)
          engine::Log::Error("Parameter Type Is Not Supported");
        else if constexpr (std::is_same_v<V, EventValue::EnumName>)
          cd.AddObject(parameterName, v.name);
        else
          cd.AddObject(parameterName, v);
      },
      obj.Value());
}

// ---- start-up ------------------------------------------------------------------------------

void AnalyticsManager::ConfigureInterstitialPacing() {
  const std::string adData = OlvantaSDK::RemoteConfig::GetInstance().Get(AD_CONFIG_REMOTE_KEY, "");
  try {
    // Must run before interLogic is read below, because that pacing comes from the configuration
    // set here. A parse error returns early, so the ad wrapper is not touched.
    WexoSDK::AdConfigs::SetAdConfigs(adData);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("AnalyticsManager: the remote \"") + AD_CONFIG_REMOTE_KEY + "\" is not an ad configuration (" +
                         e.what() + "); the ad wrapper keeps its pacing");
    return;
  }
  const auto& logic = WexoSDK::AdConfigs::interLogic();
  SorvigGames::Advertisements::AdsManager* ads = SorvigGames::Advertisements::AdsManager::Find();
  // Pacing needs both an interstitial section and a live ad wrapper. If either is missing, the
  // wrapper keeps what it has and nothing is logged.
  if (!logic || !ads) return;
  ads->SetInterstitialPacing({logic->is_first_level_on, logic->time_interval, logic->level_frequency});
  engine::Log::Info("AnalyticsManager: interstitial pacing: first level " + std::string(logic->is_first_level_on ? "on" : "off") +
                    ", every " + std::to_string(logic->level_frequency) + " levels, " + Seconds(static_cast<float>(logic->time_interval)) +
                    " apart");
}

void AnalyticsManager::Awake() {
  if (Social::IsInitialized()) {
    Social::ActivateApp();
  } else {
    // The SDK may call back later; a reference that reads empty once this component is gone.
    engine::Ref<AnalyticsManager> self(this);
    // The callback captures the weak reference by value instead of a raw this, so a late call
    // after the component's destruction does nothing.
    Social::Init([self] {
      if (self) self->InitCallback();
    });
  }
  // The start-up routine ends by loading another scene, and this object has to outlive that
  // change.
  engine::DontDestroyOnLoad(gameObject());
}

void AnalyticsManager::InitCallback() {
  if (Social::IsInitialized()) Social::ActivateApp();
  else engine::Log::Error("AnalyticsManager: the social SDK failed to initialise");
}

void AnalyticsManager::Start() { StartRoutine(LoadLevelScene()); }

engine::Routine AnalyticsManager::LoadLevelScene() {
  // Single precision on purpose: the frame on which the level is requested follows from float
  // arithmetic on these two counters.
  float timer = MINIMUM_STARTUP_SECONDS;
  // One budget covers both waits: if the publisher takes 900 s, the studio SDK has 99 s left.
  float budget = SDK_WAIT_BUDGET_SECONDS;

  while (!OlvantaUI::isSDKReady) {
    budget -= engine::Time::DeltaTime();
    // Waiting also counts towards the minimum start-up time. If the SDK waits take 1.5 s, the last
    // loop has 0.5 s to fill; if they take 3 s, the timer is already at -1 and that loop is
    // skipped.
    timer -= engine::Time::DeltaTime();
    // Tested before yielding, so an overspent budget ends the wait in the same frame. A budget of
    // exactly zero still waits one more frame.
    if (budget < 0) break;
    co_await engine::NextFrame();
  }
  engine::Log::Info(std::string("AnalyticsManager: publisher SDK ") + (OlvantaUI::isSDKReady ? "ready" : "not ready, wait budget spent") +
                    " at " + Seconds(engine::Time::GameTime()));

  // Runs even when the publisher SDK never became ready, so the studio SDK does not depend on the
  // first wait succeeding.
  if (Wexo* wexo = Wexo::Instance()) wexo->Init();
  else engine::Log::Error("AnalyticsManager: no Wexo SDK object in the scene; the studio SDK stays uninitialised");

  // If the first wait used up the budget, this loop breaks on its first pass without giving up a
  // frame, unless Init has already finished and the loop is not entered at all.
  while (!Wexo::IsInit()) {
    budget -= engine::Time::DeltaTime();
    timer -= engine::Time::DeltaTime();
    if (budget < 0) break;
    co_await engine::NextFrame();
  }
  engine::Log::Info(std::string("AnalyticsManager: Wexo ") + (Wexo::IsInit() ? "initialised" : "not initialised, wait budget spent") +
                    " at " + Seconds(engine::Time::GameTime()));

  // Comes after both waits so that the remote settings and the studio SDK have had their chance to
  // become ready. It runs even if they did not.
  ConfigureInterstitialPacing();

  while (timer > 0) {
    timer -= engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  // One further frame passes even when the timer had already run out.
  co_await engine::NextFrame();

  // A missing reporter costs the journey reports, not the game: the level still loads.
  if (UserJourneyReporter* reporter = UserJourneyReporter::Instance()) reporter->Setup();
  else engine::Log::Error("AnalyticsManager: no UserJourneyReporter in the scene; journeys are not reported");

  SceneManagement::GameManager* manager = SceneManagement::GameManager::Instance();
  // Without a manager there is no way into the game, so this throws, unlike the missing SDK object
  // and reporter above, which are only logged.
  if (!manager) throw engine::MissingObjectError("AnalyticsManager: no GameManager to load the first level");
  engine::Log::Info("AnalyticsManager: start-up done at " + Seconds(engine::Time::GameTime()) + ", loading the level scene");
  manager->LoadCurrentLevelScene(false);
}

}  // namespace Qarv::Vantle::Analytics
