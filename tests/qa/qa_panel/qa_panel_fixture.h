#pragma once
// A level UI world with the authored QA panel, the input source and the publisher's remote
// settings read from the data folder; gifts of money are recorded with the game time they land.

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/template.h"
#include "engine/ui/rect_layout.h"
#include "framework/economy/game_economy.h"
#include "partners/olvanta/remote_config.h"
#include "qa/qa_panel/qa_money_button.h"
#include "qa/qa_panel/qa_panel.h"
#include "qa/qa_panel/qa_time_scale_button.h"
#include "qa/qa_panel/register_components.h"
#include "qa/qa_panel/remote_config_manager.h"
#include "tests/shell/ui/ui_fixture.h"

namespace qa_test {

using Qarv::Vantle::Economy::GameEconomy;

class QaPanelTest : public ui_test::UiTest {
 protected:
  struct Gift {
    float amount;
    double at;  ///< game time, seconds
  };

  void SetUp() override {
    UiTest::SetUp();
    engine::InputSystem::Install(*eng);
    QA::RegisterComponents(eng->Registry());
    lastMoney_ = GameEconomy::PlayerMoney();
    moneyKey_ = GameEconomy::OnPlayerMoneyUpdate.Add([this] {
      const float now = GameEconomy::PlayerMoney();
      if (now != lastMoney_) gifts.push_back({now - lastMoney_, engine::Time::GameTime()});
      lastMoney_ = now;
    });
    // The store is the process's one: start every test from the authored settings alone.
    OlvantaSDK::RemoteConfig::GetInstance().Load();
  }
  void TearDown() override {
    if (HasFailure())
      for (const auto& l : logs) std::cerr << "log: " << l.text << "\n";
    GameEconomy::OnPlayerMoneyUpdate.Remove(moneyKey_);
    UiTest::TearDown();
  }

  /// The authored template `name` placed at the scene root; nullptr when it cannot be built.
  engine::GameObject* Place(const std::string& name) {
    auto* tmpl = eng->Assets().Load<engine::Template>(name);
    return tmpl ? engine::Instantiate(*tmpl) : nullptr;
  }
  /// The authored QA panel placed at the scene root.
  QA::QAPanel* PlacePanel() {
    engine::GameObject* go = Place("QAPanel");
    return go ? go->GetComponent<QA::QAPanel>() : nullptr;
  }
  /// Writes the publisher's override file into the data folder.
  void WriteRemoteSettings(const std::string& json) {
    std::ofstream(DataDir() / OlvantaSDK::RemoteConfig::OVERRIDE_FILE) << json;
  }
  /// The centre of a UI object's rectangle in screen pixels.
  static engine::Vec2 CentreOf(const engine::Component& c) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&c.transform());
    return rect ? engine::ui::GetWorldRect(*rect).center() : engine::Vec2{};
  }
  void PressAt(engine::Vec2 at) { engine::InputSystem::Current()->Programmatic().PushPointerDown(at.x, at.y); }
  void ReleaseAt(engine::Vec2 at) { engine::InputSystem::Current()->Programmatic().PushPointerUp(at.x, at.y); }
  /// Steps frames for `seconds` of unscaled time at the fixture's 60 frames per second.
  void StepSeconds(double seconds) { Steps(static_cast<int>(seconds * 60.0 + 0.5)); }

  std::vector<Gift> gifts;

 private:
  float lastMoney_ = 0;
  engine::SubscriberKey moneyKey_;
};

}  // namespace qa_test
