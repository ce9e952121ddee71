#pragma once
// The game-shell world of the monetization tests, with helpers to read what reached the
// publisher SDK (every custom event of the facade goes there first) and to restart the engine
// over the same data folder, as a relaunch of the game does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "framework/monetization/rw_manager.h"
#include "framework/monetization/user_journey_reporter.h"
#include "partners/olvanta/olvanta.h"
#include "tests/shell/shell_fixture.h"

namespace monetization_test {

using QarvVantle::Monetization::RWManager;
using QarvVantle::Monetization::RWStatusHandler;
using QarvVantle::Monetization::UserJourneyReporter;

class MonetizationTest : public shell_test::ShellTest {
 protected:
  static constexpr int kFps = 60;

  /// Names of the custom events the facade reported, oldest first.
  static std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& sent : OlvantaSDK::Olvanta::SentEvents())
      if (sent.kind == OlvantaSDK::Olvanta::Kind::Event) out.push_back(sent.name);
    return out;
  }
  /// Steps whole seconds of (virtual) real time.
  void Seconds(double s) { Steps(static_cast<int>(s * kFps + 0.5)); }

  /// The ad placements' object: manager, status handler and banner handler.
  RWManager* AddAdPlacements() {
    engine::GameObject* go = eng->world().CreateObject("RWManager");
    go->AddComponent<RWStatusHandler>();
    go->AddComponent<QarvVantle::Monetization::BannerHandler>();
    return go->AddComponent<RWManager>();
  }
  UserJourneyReporter* AddReporter() { return Make<UserJourneyReporter>("UserJourneyReporter"); }

  /// Ends this engine and starts a new one over the same data folder (the preferences persist).
  void Relaunch() {
    eng.reset();
    OlvantaSDK::Olvanta::ClearSent();
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.targetFrameRate = kFps;
    cfg.dataDir = DataDir();
    cfg.assetsDir = AssetsDir();
    eng = std::make_unique<engine::Engine>(cfg);
  }
};

}  // namespace monetization_test
