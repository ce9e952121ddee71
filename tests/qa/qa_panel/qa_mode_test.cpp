// QA mode: the publisher's remote settings, read from the data folder when the publisher SDK
// starts, switch the QA panel's buttons on; the panel then stays across level loads, alone.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "partners/olvanta/olvanta_ui.h"
#include "qa/qa_panel/qa_buttons.h"
#include "shell/game_manager.h"
#include "tests/qa/qa_panel/qa_panel_fixture.h"

namespace {

using qa_test::QaPanelTest;

bool ButtonsShown(const QA::QAPanel& panel) {
  return panel.QAMoneyButton() && panel.QATimeScaleButton() && panel.QAMoneyButton()->gameObject().ActiveSelf() &&
         panel.QATimeScaleButton()->gameObject().ActiveSelf();
}

std::vector<QA::QAPanel*> LivePanels() {
  std::vector<QA::QAPanel*> panels;
  engine::FindObjectsOfType(panels, true);
  return panels;
}

class QaModeTest : public QaPanelTest {
 protected:
  /// The start-up objects that matter here: the level loader, the panel, the manager and the
  /// publisher SDK, which loads its settings on its first frame.
  void StartUp() {
    loader = Make<Qarv::Vantle::SceneManagement::GameManager>("GameManager");
    panel = PlacePanel();
    ASSERT_NE(panel, nullptr);
    manager = Make<RemoteConfigManager>("RemoteConfigManager");
    Make<OlvantaSDK::OlvantaUI>("OlvantaSDK");
    Steps(2);
  }
  /// Loads the level scene of `level` through the game's loader, replacing the loaded scenes.
  void LoadLevel(int level) {
    ASSERT_NE(loader, nullptr);
    std::vector<std::string> loaded;
    auto key = engine::SceneManager::SceneLoaded().Add([&](const std::string& name) { loaded.push_back(name); });
    loader->LoadLevelSceneByLevelNo(level, false);
    for (int i = 0; i < 60 && loaded.empty(); ++i) eng->Step();
    engine::SceneManager::SceneLoaded().Remove(key);
    ASSERT_EQ(loaded.size(), 1u);
    Steps(2);
  }
  Qarv::Vantle::SceneManagement::GameManager* loader = nullptr;
  engine::Ref<QA::QAPanel> panel;
  RemoteConfigManager* manager = nullptr;
};

struct SettingsCase {
  const char* name;
  const char* file;  ///< override file contents; nullptr for none
  bool on;
};

class QaModeSettingsTest : public QaModeTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(QaModeSettingsTest, TheRemoteSwitchDecidesWhetherTheButtonsShow) {
  const SettingsCase& c = GetParam();
  if (c.file) WriteRemoteSettings(c.file);
  StartUp();
  EXPECT_EQ(manager->isOnQA, c.on);
  EXPECT_EQ(ButtonsShown(*panel), c.on);
  EXPECT_EQ(panel->gameObject().Scene()->isSurvivorScene, c.on);
  EXPECT_EQ(Logged("QA mode on"), c.on);
}

INSTANTIATE_TEST_SUITE_P(
    Files, QaModeSettingsTest,
    ::testing::Values(SettingsCase{"NoFile", nullptr, false}, SettingsCase{"KeyAbsent", R"({"other": 1})", false},
                      SettingsCase{"False", R"({"is_on_qa": false})", false},
                      SettingsCase{"NotABoolean", R"({"is_on_qa": "yes"})", false},
                      SettingsCase{"BrokenFile", R"({"is_on_qa": tru)", false},
                      SettingsCase{"True", R"({"is_on_qa": true})", true},
                      SettingsCase{"TrueText", R"({"is_on_qa": "TRUE"})", true},
                      SettingsCase{"One", R"({"is_on_qa": 1})", true}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

TEST_F(QaModeTest, SettingsLoadedBeforeTheManagerIsEnabledStillApply) {
  WriteRemoteSettings(R"({"is_on_qa": true})");
  Make<OlvantaSDK::OlvantaUI>("OlvantaSDK");
  Steps(2);
  ASSERT_TRUE(OlvantaSDK::OlvantaUI::isSDKReady);
  panel = PlacePanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(ButtonsShown(*panel));
  manager = Make<RemoteConfigManager>("RemoteConfigManager");
  EXPECT_TRUE(manager->isOnQA);
  EXPECT_TRUE(ButtonsShown(*panel));
}

TEST_F(QaModeTest, OnThePanelSurvivesLevelLoadsAloneAndGivesMoneyInTheNewLevel) {
  WriteRemoteSettings(R"({"is_on_qa": true})");
  StartUp();
  ASSERT_TRUE(ButtonsShown(*panel));
  LoadLevel(3);
  ASSERT_TRUE(panel) << "the panel survives the load";
  EXPECT_TRUE(ButtonsShown(*panel));
  EXPECT_EQ(QA::QAPanel::Instance(), panel.Get());

  // The money goes to the level that is now loaded.
  Tap(panel->QAMoneyButton()->transform());
  ASSERT_EQ(gifts.size(), 1u);
  EXPECT_EQ(gifts[0].amount, 10000);

  // A scene that brings a panel of its own: the one kept across scenes stays the only one.
  LoadLevel(4);
  ASSERT_NE(PlacePanel(), nullptr);
  Steps(1);
  ASSERT_EQ(LivePanels().size(), 1u);
  EXPECT_EQ(LivePanels()[0], panel.Get());
  EXPECT_TRUE(ButtonsShown(*panel));
}

TEST_F(QaModeTest, OffThePanelGoesWithItsScene) {
  StartUp();
  ASSERT_FALSE(ButtonsShown(*panel));
  LoadLevel(3);
  EXPECT_FALSE(panel) << "QA mode off keeps nothing across the load";
  EXPECT_TRUE(LivePanels().empty());
}

TEST_F(QaModeTest, TheStartUpSceneCarriesThePanelAndTheSwitch) {
  WriteRemoteSettings(R"({"is_on_qa": true})");
  ASSERT_TRUE(eng->Scenes().LoadNow("Startup", engine::LoadSceneMode::Single));
  panel = QA::QAPanel::Instance();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(ButtonsShown(*panel)) << "inactive until the settings have loaded";
  Steps(2);
  EXPECT_TRUE(ButtonsShown(*panel));
  EXPECT_TRUE(panel->gameObject().Scene()->isSurvivorScene);
}

}  // namespace
