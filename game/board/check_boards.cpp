/*
 * Checks that the boards of a game's assets can be loaded, expanded and cleared, and writes the
 * findings to a stream. Level scenes are expanded first, which records the scenes using each
 * board; the boards folder then adds boards no scene uses. Each collected board is loaded again
 * and searched for a solution. Failing names gather in one shared list, which decides the closing
 * line and the result, 0 or 1.
 */
#include "game/board/check_boards.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/board/board_expander.h"
#include "game/board/detail/read_file.h"
#include "game/board/solver.h"

namespace game::board {
namespace {

using Json = nlohmann::json;

// Scene and settings files are small; anything past this is not one of them.
constexpr size_t kMaxJsonBytes = 4 * 1024 * 1024;

std::optional<Json> ReadJson(const std::filesystem::path& file, std::string* error) {
  auto text = detail::ReadFile(file, kMaxJsonBytes);
  if (!text) {
    *error = "cannot read " + file.string();
    return std::nullopt;
  }
  // The limit itself is accepted: 4194304 bytes pass and one more is refused.
  if (text->size() > kMaxJsonBytes) {
    *error = file.string() + ": larger than " + std::to_string(kMaxJsonBytes) + " bytes";
    return std::nullopt;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which must be tested
  // before use.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    *error = file.string() + ": not valid JSON";
    return std::nullopt;
  }
  return j;
}

// The level scenes' paths ("scenes/GameScene1.json") in play order: tutorials, then the game list.
std::vector<std::string> LevelScenes(const Json& settings) {
  std::vector<std::string> out;
  for (const char* list : {"tutorialScenes", "gameSceneList"}) {
    auto it = settings.find(list);
    // A missing list is skipped without an error, and so is an entry with no string under
    // scenePath.
    if (it == settings.end() || !it->is_array()) continue;
    for (const Json& e : *it)
      if (e.is_object() && e.contains("scenePath") && e["scenePath"].is_string()) out.push_back(e["scenePath"].get<std::string>());
  }
  return out;
}

class Checker {
 public:
  Checker(const std::filesystem::path& assets, std::ostream& out) : assets_(assets), out_(out) {}

  int Run() {
    std::string error;
    auto settings = ReadJson(assets_ / "resources" / "SceneLoadSettings.json", &error);
    if (!settings) return Fail("SceneLoadSettings", error);
    std::map<std::string, std::vector<std::string>> users;  // board -> scenes that use it
    for (const std::string& path : LevelScenes(*settings)) CheckScene(path, users);
    std::error_code ec;
    // With the error code passed in, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (auto& e : std::filesystem::directory_iterator(assets_ / "boards", ec))
      if (e.path().extension() == ".json") users[e.path().stem().string()];
    auto style = LoadBoardStyle(assets_, &error);
    if (!style) return Fail("BoardSettings", error);
    for (const auto& [name, scenes] : users) CheckBoard(name, scenes, *style);

    if (bad_.empty()) {
      out_ << users.size() << " boards, every one clearable\n";
      return 0;
    }
    out_ << "bad:";
    for (const std::string& b : bad_) out_ << " " << b;
    out_ << "\n";
    return 1;
  }

 private:
  // Ends the run with its own summary line, for settings without which the checks cannot go on.
  int Fail(const std::string& what, const std::string& why) {
    out_ << what << ": " << why << "\n";
    out_ << "bad: " << what << "\n";
    return 1;
  }
  void Bad(const std::string& name, const std::string& line) {
    out_ << name << ": " << line << "\n";
    // Only the last name is compared, so several lines about one board list it once as long as
    // they come in a row.
    if (bad_.empty() || bad_.back() != name) bad_.push_back(name);
  }

  void CheckScene(const std::string& path, std::map<std::string, std::vector<std::string>>& users) {
    std::string scene = std::filesystem::path(path).stem().string();
    // Two dots anywhere refuse the path before it is read, even within a file name such as
    // "a..b.json".
    if (path.find("..") != std::string::npos) return Bad(scene, "scene path '" + path + "' leaves the assets folder");
    std::string error;
    auto json = ReadJson(assets_ / path, &error);
    if (!json) return Bad(scene, error);
    // The names must be taken before expansion, which replaces the board entry they are read from.
    auto names = BoardNames(*json);
    if (names.empty()) return Bad(scene, "the level scene has no board");
    try {
      ExpandBoards(*json, assets_);  // the same path a scene load takes
    } catch (const std::exception& e) {
      return Bad(scene, e.what());
    }
    // Reached only after expansion succeeded, so a scene that failed is not listed as a user of
    // its board.
    users[names.front()].push_back(scene);
  }

  void CheckBoard(const std::string& name, const std::vector<std::string>& scenes, const BoardStyle& style) {
    std::string error;
    auto board = LoadBoard(assets_, name, &error);
    if (!board) return Bad(name, error);
    Json objects = BoardObjects(*board, style);
    BoardModel model = ToModel(*board);
    SolveReport r = Analyse(model);
    std::string used;
    // Builds a suffix such as " (GameScene1, GameScene2)", which stays empty for a board without
    // scenes.
    for (const std::string& s : scenes) used += (used.empty() ? " (" : ", ") + s;
    if (!used.empty()) used += ")";
    for (const UnreliableSlide& u : r.unreliable)
      Bad(name, "unreliable: " + Describe(model, u.move) + " after " + std::to_string(u.depth) + " moves: " + u.why);
    // Tested before the missing solution, because a search that gave up has not shown that the
    // board cannot be cleared.
    if (r.exhausted) return Bad(name, "the search gave up after " + std::to_string(r.states) + " states");
    if (!r.solution) return Bad(name, "cannot be cleared (" + std::to_string(r.states) + " states explored)");
    // The board is already listed as bad by now, so it gets no success line even though a solution
    // exists.
    if (!r.unreliable.empty()) return;
    out_ << name << used << ": " << board->pieces.size() << " pieces, " << objects.size() << " objects, cleared in "
         << r.solution->size() << " moves (" << r.states << " states)\n";
  }

  std::filesystem::path assets_;
  // Held by reference, so the stream must outlive the checker.
  std::ostream& out_;
  std::vector<std::string> bad_;
};

}  // namespace

int CheckBoards(const std::filesystem::path& assetsDir, std::ostream& out) { return Checker(assetsDir, out).Run(); }

}  // namespace game::board
