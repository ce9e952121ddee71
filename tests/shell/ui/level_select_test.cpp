// The level-select screen: two rounds of the game scenes as buttons, their stages from the
// reached level, and a click that loads the chosen level once.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/scene_manager.h"
#include "engine/storage/player_prefs.h"
#include "shell/game_manager.h"
#include "shell/player_pref_keys.h"
#include "shell/ui/level_ui.h"
#include "shell/ui/level_ui_controller.h"
#include "tests/shell/ui/ui_fixture.h"

namespace {

using Qarv::Vantle::UI::LevelScene::LevelUI;
using Qarv::Vantle::UI::LevelScene::LevelUIController;
using Qarv::Vantle::UI::LevelScene::LevelUIStage;
using ui_test::UiTest;

class LevelSelectTest : public UiTest {
 protected:
  /// Loads the level-select scene with `reached` as the reached level and runs its first frame.
  void Open(int reached, bool unlockAll = false) {
    engine::PlayerPrefs::SetInt("ReachedLevel", reached);
    std::string err;
    ASSERT_TRUE(eng->Scenes().LoadNow("LevelSelect", engine::LoadSceneMode::Single, &err)) << err;
    controller = engine::FindObjectOfType<LevelUIController>();
    ASSERT_NE(controller, nullptr);
    controller->UnlockAll = unlockAll;
    eng->Step();
    buttons = engine::FindObjectsOfType<LevelUI>();
    std::sort(buttons.begin(), buttons.end(), [](LevelUI* a, LevelUI* b) { return a->levelID < b->levelID; });
  }
  /// "done", "current" or "locked" from the status panel shown; "?" for none or several.
  static std::string Stage(const LevelUI& b) {
    std::string shown;
    int count = 0;
    if (b.successPanel->ActiveSelf()) shown = "done", ++count;
    if (b.currentLevelPanel->ActiveSelf()) shown = "current", ++count;
    if (b.lockedPanel->ActiveSelf()) shown = "locked", ++count;
    return count == 1 ? shown : "?";
  }
  /// Buttons the screen lists: two rounds of the authored game scenes.
  static size_t TwoRounds() {
    std::ifstream in(std::string(BOLT_ASSETS_DIR) + "/resources/SceneLoadSettings.json");
    return 2 * engine::Json::parse(in).at("gameSceneList").size();
  }
  LevelUIController* controller = nullptr;
  std::vector<LevelUI*> buttons;
};

TEST_F(LevelSelectTest, ListsTwoRoundsOfGameScenesByTheReachedLevel) {
  Open(4);
  ASSERT_EQ(buttons.size(), TwoRounds()) << "the template itself stays hidden";
  for (size_t i = 0; i < buttons.size(); ++i) {
    const LevelUI& b = *buttons[i];
    const std::string stage = i < 3 ? "done" : (i == 3 ? "current" : "locked");
    EXPECT_EQ(b.levelID, static_cast<int>(i) + 1);
    EXPECT_EQ(b.levelText->GetText(), std::to_string(i + 1));
    EXPECT_EQ(Stage(b), stage) << "level " << i + 1;
    EXPECT_EQ(b.button->Interactable(), stage != "locked") << "level " << i + 1;
    EXPECT_EQ(b.transform().Parent(), controller->content.Get());
  }
  // Laid out in rows of three from the template's place.
  engine::Vec2 first = buttons[0]->gameObject().rectTransform()->AnchoredPosition();
  engine::Vec2 fifth = buttons[4]->gameObject().rectTransform()->AnchoredPosition();
  EXPECT_FLOAT_EQ(fifth.x - first.x, 280);
  EXPECT_FLOAT_EQ(fifth.y - first.y, -280);
}

TEST_F(LevelSelectTest, UnlockAllMarksEveryLevelDone) {
  Open(1, true);
  ASSERT_EQ(buttons.size(), TwoRounds());
  for (LevelUI* b : buttons) EXPECT_EQ(Stage(*b), "done") << b->levelID;
}

TEST_F(LevelSelectTest, AClickLoadsThatLevelOnce) {
  Make<Qarv::Vantle::SceneManagement::GameManager>("GameManager");
  std::vector<std::string> loaded;
  engine::SceneManager::SceneLoaded().Add([&](const std::string& name) { loaded.push_back(name); });
  Open(6);
  ASSERT_EQ(buttons.size(), TwoRounds());
  loaded.clear();
  buttons[3]->button->Click();  // level 4: the second game scene (two tutorials, then the game scenes from level 3)
  buttons[1]->button->Click();
  EXPECT_EQ(PlayerPrefKeys::CurrentLevel(), 4);
  Steps(10);
  EXPECT_EQ(loaded, std::vector<std::string>{"GameScene2"});
}

TEST_F(LevelSelectTest, AStageOutsideTheEnumerationIsRefused) {
  Open(2);
  ASSERT_FALSE(buttons.empty());
  try {
    buttons[0]->Setup(9, controller, static_cast<LevelUIStage>(7));
    FAIL() << "expected std::out_of_range";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("stage"), std::string::npos) << e.what();
  }
  // The number is stored and shown before the stage is refused.
  EXPECT_EQ(buttons[0]->levelID, 9);
  ASSERT_NE(buttons[0]->levelText, nullptr);
  EXPECT_EQ(buttons[0]->levelText->GetText(), "9");
}

}  // namespace
