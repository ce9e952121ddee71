// The board checker: the authored content passes; a content folder with one board of each kind
// of fault fails, naming each bad board and scene.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/board/check_boards.h"
#include "tests/support/temp_folder.h"

namespace game::board {
namespace {

// Looks at the printed report as well as the result, so a run that returned 0 without visiting the
// tutorial board or a board used by GameScene12 would still fail. The report is streamed into each
// check, so a failure shows which board is at fault.
TEST(CheckBoards, EveryAuthoredBoardIsClearable) {
  std::ostringstream out;
  EXPECT_EQ(CheckBoards(BOLT_ASSETS_DIR, out), 0) << out.str();
  EXPECT_NE(out.str().find("Tutorial1 (Tutorial1): 2 pieces"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("(GameScene12)"), std::string::npos) << out.str();
}

// Gives each test its own assets folder holding only the real BoardSettings.json. Boards, scenes
// and the scene list are left for the test to write.
class CheckerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(folder.Path() / "boards");
    fs::create_directories(folder.Path() / "scenes");
    fs::create_directories(folder.Path() / "resources");
    fs::copy_file(fs::path(BOLT_ASSETS_DIR) / "resources" / "BoardSettings.json",
                  folder.Path() / "resources" / "BoardSettings.json");
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // checker reads it. It creates no folders; SetUp has to make them first.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(folder.Path() / rel) << text; }
  // An empty board name writes a scene with no objects at all, which is how G2 gets its fault.
  void Scene(const std::string& name, const std::string& board) {
    Write("scenes/" + name + ".json", board.empty() ? R"({"objects": []})" : R"({"objects": [{"board": ")" + board + R"("}]})");
  }
  bolt_test::TempFolder folder;
};

// Broken and Shaky belong to no scene, so they are reported only if the checker also goes through
// the boards folder itself.
TEST_F(CheckerFixture, NamesEachBadBoardAndScene) {
  Write("resources/SceneLoadSettings.json", R"({
    "tutorialScenes": [{"scenePath": "scenes/T1.json"}],
    "gameSceneList": [{"scenePath": "scenes/G1.json"}, {"scenePath": "scenes/G2.json"}, {"scenePath": "scenes/G3.json"},
                      {"scenePath": "scenes/G4.json"}]})");
  Scene("T1", "Good");
  Scene("G1", "Stuck");
  Scene("G2", "");
  Scene("G3", "Missing");
  Scene("G4", "Good");
  Write("boards/Good.json", R"({"size": [3, 1], "holes": [[2, 0]], "pieces": [{"id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0]}]})");
  Write("boards/Stuck.json", R"({"size": [3, 1], "holes": [], "pieces": [{"id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0]}]})");
  Write("boards/Broken.json", R"({"size": [3, 1], "holes": [], "pieces": []})");
  // Its only way to rest 2 passes a hole with the marker one step early.
  Write("boards/Shaky.json", R"({"size": [4, 4], "holes": [[3, 1], [1, 1], [1, 2]],
    "pieces": [{"id": 0, "color": "Red", "cells": [[0, 0]], "screw": [0, 0], "marker": [3, 1],
                "rests": [{"shift": [0, 2], "marker": [1, 2]}]}]})");
  std::ostringstream out;
  // Five names are bad, yet the result is 1: it signals failure and does not count faults.
  EXPECT_EQ(CheckBoards(folder.Path(), out), 1);
  const std::string s = out.str();
  EXPECT_NE(s.find("Good (T1, G4): 1 pieces"), std::string::npos) << s;
  EXPECT_NE(s.find("Stuck: cannot be cleared (1 states explored)"), std::string::npos) << s;
  EXPECT_NE(s.find("G2: the level scene has no board"), std::string::npos) << s;
  EXPECT_NE(s.find("G3: boards/Missing.json: no such board file"), std::string::npos) << s;
  EXPECT_NE(s.find("Broken: boards/Broken.json: pieces: a board needs at least one piece"), std::string::npos) << s;
  // While the piece stands at its start, the marker of rest 2 sits at (1, 2) - (0, 2) = (1, 0).
  // One step along +z carries it onto hole (1, 1), before the second step reaches its own hole (1,
  // 2).
  EXPECT_NE(s.find("Shaky: unreliable: piece 0 (id 0) +z after 0 moves: the marker of rest 2 reaches a hole away from that rest"),
            std::string::npos) << s;
  // The newlines at both ends pin the whole line, so a good board listed by mistake would fail
  // too.
  EXPECT_NE(s.find("\nbad: G2 G3 Broken Shaky Stuck\n"), std::string::npos) << s;
}

// SetUp writes no SceneLoadSettings.json, so the empty but otherwise complete folder must fail on
// that alone.
TEST_F(CheckerFixture, MissingSceneSettingsFails) {
  std::ostringstream out;
  EXPECT_EQ(CheckBoards(folder.Path(), out), 1);
  EXPECT_NE(out.str().find("bad: SceneLoadSettings"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace game::board
