// The game playing itself as a user runs it: `--autoplay --levels N` clears every authored board
// headless on the virtual clock, one line per level and a summary; `--record` writes a script
// whose replay gives the same levels; a level that cannot be cleared fails the run, naming it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/preferences_store.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct GameRun {
  int status = -1;
  std::string out;  // stdout only: progress lines and the summary
  std::string err;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Headless on the virtual clock, with a collection service that refuses at once (nothing waits
// on the network), logging to a file so that stdout holds what the run prints for its user.
GameRun Game(const fs::path& dir, const std::string& args) {
  const fs::path data = dir / "data", out = dir / "stdout.txt", err = dir / "stderr.txt";
  fs::create_directories(data);
  std::string cmd = std::string(BOLTDRIFT_EXE) + " --headless --virtual-time --collector http://127.0.0.1:1 --data-dir " +
                    data.string() + " --log-file " + (dir / "game.log").string() + " " + args + " >" + out.string() +
                    " 2>" + err.string();
  GameRun r;
  int st = std::system(cmd.c_str());
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  r.out = ReadAll(out);
  r.err = ReadAll(err);
  return r;
}

struct Line {
  int level = 0;
  std::string board;
  int moves = 0, wrong = 0;
  std::string seconds;
  bool operator==(const Line&) const = default;
};

std::vector<Line> LevelLines(const std::string& out) {
  static const std::regex re(R"(^level (\d+)  (\S+)  moves (\d+)  wrong (\d+)  ([0-9.]+) s$)");
  std::vector<Line> lines;
  std::istringstream in(out);
  std::string text;
  std::smatch m;
  while (std::getline(in, text))
    if (std::regex_match(text, m, re)) lines.push_back({std::stoi(m[1]), m[2], std::stoi(m[3]), std::stoi(m[4]), m[5]});
  return lines;
}

// Every level scene in the order levels use them: the tutorials once, then the game scenes.
std::vector<std::string> LevelScenes() {
  auto j = nlohmann::json::parse(ReadAll(fs::path(BOLT_ASSETS_DIR) / "resources/SceneLoadSettings.json"));
  std::vector<std::string> names;
  for (const char* list : {"tutorialScenes", "gameSceneList"})
    for (const auto& s : j.at(list)) names.push_back(fs::path(s.at("scenePath").get<std::string>()).stem().string());
  return names;
}

int StoredCurrentLevel(const fs::path& dir) {
  engine::PreferencesStore prefs(dir / "data" / engine::PreferencesStore::kDefaultFileName);
  return prefs.GetInt("CurrentLevel", -1);
}

TEST(Autoplay, ClearsEveryAuthoredBoardWithoutAWrongMove) {
  bolt_test::TempFolder folder("bolt-autoplay-all-");
  const fs::path dir = folder.Path();
  const std::vector<std::string> scenes = LevelScenes();
  ASSERT_FALSE(scenes.empty());
  const int n = static_cast<int>(scenes.size());
  GameRun r = Game(dir, "--autoplay --levels " + std::to_string(n));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Line> lines = LevelLines(r.out);
  ASSERT_EQ(lines.size(), scenes.size()) << r.out;
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(scenes[static_cast<size_t>(i)]);
    EXPECT_EQ(lines[static_cast<size_t>(i)].level, i + 1);
    EXPECT_EQ(lines[static_cast<size_t>(i)].board, scenes[static_cast<size_t>(i)]);
    EXPECT_GE(lines[static_cast<size_t>(i)].moves, 1);
    // The solver only plays moves that clear a piece or move it to a rest: a bump means the game
    // and the model of the board disagree.
    EXPECT_EQ(lines[static_cast<size_t>(i)].wrong, 0);
  }
  EXPECT_NE(r.out.find("cleared " + std::to_string(n) + " levels"), std::string::npos) << r.out;
  EXPECT_EQ(StoredCurrentLevel(dir), n + 1);
}

TEST(Autoplay, RecordedRunReplaysToTheSameLevels) {
  bolt_test::TempFolder folder("bolt-autoplay-record-");
  const fs::path dir = folder.Path();
  const fs::path script = dir / "run.script";
  GameRun played = Game(dir / "played", "--autoplay --levels 3 --record " + script.string());
  ASSERT_EQ(played.status, 0) << played.out << played.err;
  std::vector<Line> want = LevelLines(played.out);
  ASSERT_EQ(want.size(), 3u) << played.out;

  // No player this time: only the recorded input, in a fresh data folder.
  GameRun replayed = Game(dir / "replayed", "--levels 3 --seconds 600 --script " + script.string());
  EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
  EXPECT_EQ(LevelLines(replayed.out), want) << "played:\n" << played.out << "replayed:\n" << replayed.out;
  EXPECT_EQ(StoredCurrentLevel(dir / "replayed"), 4);
}

TEST(Autoplay, BoardThatCannotBeClearedFailsTheRunNamingIt) {
  bolt_test::TempFolder folder("bolt-autoplay-stuck-");
  const fs::path dir = folder.Path();
  const fs::path assets = dir / "assets";
  fs::copy(BOLT_ASSETS_DIR, assets, fs::copy_options::recursive);
  // Valid, but piece 1 has no hole in any direction it can slide.
  std::ofstream(assets / "boards" / "Tutorial1.json", std::ios::trunc) << R"({
    "size": [4, 5],
    "holes": [[1, 4]],
    "pieces": [
      { "id": 0, "color": "Orange", "cells": [[1, 1], [1, 2]], "screw": [1, 2] },
      { "id": 1, "color": "Blue", "cells": [[2, 0], [3, 0]], "screw": [3, 0] }
    ]
  })";
  GameRun r = Game(dir, "--autoplay --levels 2 --assets " + assets.string());
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("level 1 (Tutorial1) could not be cleared: no plan"), std::string::npos) << r.err;
  EXPECT_TRUE(LevelLines(r.out).empty()) << r.out;
}

TEST(Autoplay, RunEndingShortOfItsLevelsFails) {
  bolt_test::TempFolder folder("bolt-autoplay-short-");
  const fs::path dir = folder.Path();
  // Nobody plays: the run ends at its time limit with no level completed.
  GameRun r = Game(dir, "--levels 2 --seconds 5");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("0 of 2 levels completed"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("cleared 0 levels"), std::string::npos) << r.out;
}

TEST(Autoplay, UnwritableRecordingIsRefusedAtStart) {
  bolt_test::TempFolder folder("bolt-autoplay-badrecord-");
  const fs::path dir = folder.Path();
  // A folder where the file should be, and a file in a folder that does not exist: refused
  // before the run starts, naming the path, rather than a run whose recording is lost.
  for (const fs::path& bad : {dir, dir / "missing" / "run.script"}) {
    SCOPED_TRACE(bad.string());
    GameRun r = Game(dir, "--autoplay --frames 5 --record " + bad.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    EXPECT_EQ((r.out + r.err).find("Quit after"), std::string::npos) << "the run went ahead:\n" << r.out << r.err;
  }
}

}  // namespace
