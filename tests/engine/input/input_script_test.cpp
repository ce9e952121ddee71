// Input scripts: the format, every kind of bad line with its line number, and every truncation
// of a good script.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/input/input_source.h"

namespace {

using engine::InputEventType;
using engine::KeyCode;
using engine::input::ParseInputScript;

// BOLT_SOURCE_DIR has to be defined by the build as a string literal; it makes the path
// independent of the working directory.
const std::string kFixture = std::string(BOLT_SOURCE_DIR) + "/tests/engine/input/fixtures/drag.script";

// An unreadable fixture gives an empty text, which parses to no events and then fails the size
// check in the first test.
std::string ReadFixture() {
  std::ifstream in(kFixture);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(InputScript, ParsesEventsWithTimesAndLines) {
  std::string error;
  auto events = ParseInputScript(ReadFixture(), "drag.script", &error);
  ASSERT_TRUE(events) << error;
  struct Want {
    double time;
    InputEventType type;
    float x, y;
    KeyCode key;
    int line;
  } want[] = {
      {0.10, InputEventType::PointerDown, 560, 1200, KeyCode::None, 2},
      {0.14, InputEventType::PointerMove, 560, 1100, KeyCode::None, 3},
      {0.18, InputEventType::PointerMove, 560, 900, KeyCode::None, 4},
      {0.20, InputEventType::PointerUp, 560, 900, KeyCode::None, 5},
      {1.00, InputEventType::KeyDown, 0, 0, KeyCode::Space, 7},
      {1.00, InputEventType::KeyUp, 0, 0, KeyCode::Space, 7},
      {1.00, InputEventType::KeyDown, 0, 0, KeyCode::E, 8},
      {1.10, InputEventType::KeyUp, 0, 0, KeyCode::E, 9},
  };
  // Fatal, because the loop below indexes events by the size of want.
  ASSERT_EQ(events->size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    const auto& e = (*events)[i];
    EXPECT_DOUBLE_EQ(e.time, want[i].time) << i;
    EXPECT_EQ(e.event.type, want[i].type) << i;
    EXPECT_EQ(e.event.position, engine::Vec2(want[i].x, want[i].y)) << i;
    EXPECT_EQ(e.event.key, want[i].key) << i;
    EXPECT_EQ(e.line, want[i].line) << i;
  }
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumbers) {
  // The reason is a fragment that the message must contain, not the whole message.
  struct Case {
    const char* line;
    const char* reason;
  } cases[] = {
      {"0.5 dwn 1 2", "unknown action 'dwn'"},
      {"half down 1 2", "'half' is not a time"},
      {"-0.5 down 1 2", "negative"},
      {"0.5 down 1", "takes 2 values, got 1"},
      {"0.5 down 1 2 3", "takes 2 values, got 3"},
      {"0.5 down x 2", "'x' is not a screen x"},
      {"0.5 up 1 2y", "'2y' is not a screen y"},
      {"0.5 move 1 nan", "not a screen y"},
      {"0.5 key", "takes 1 value, got 0"},
      {"0.5 key spacebar", "unknown key 'spacebar'"},
      {"0.5 keydown", "takes 1 value"},
      {"0.5", "expected '<seconds> <action>"},
      {"0.1 down 1 2", "time goes backwards"},
  };
  for (const auto& c : cases) {
    // The comment, the move and the blank line put the bad line at number 4. The move at 0.2 is
    // also what makes "0.1 down 1 2" go backwards in time.
    std::string text = "# header\n0.2 move 0 0\n\n";
    text += c.line;
    text += "\n0.9 up 0 0\n";
    std::string error;
    EXPECT_FALSE(ParseInputScript(text, "replay.txt", &error)) << c.line;
    EXPECT_NE(error.find("replay.txt:4: "), std::string::npos) << c.line << " → " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << " → " << error;
  }
}

TEST(InputScript, EveryBadLineIsListedNotJustTheFirst) {
  std::string error;
  EXPECT_FALSE(ParseInputScript("0 down 1 2\n0.1 jump\r\n0.2 up 1 2\n0.3 key hyper\n", "s", &error));
  EXPECT_EQ(error, "s:2: unknown action 'jump' (expected down, move, up, key, keydown or keyup)\ns:4: unknown key 'hyper'");
}

TEST(InputScript, CommentsBlankLinesAndLineEndingsAreSkipped) {
  std::string error;
  auto events = ParseInputScript("\r\n   \t\n# only a comment\n0.5\tkey\tF1 # help\r\n", "s", &error);
  ASSERT_TRUE(events) << error;
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ((*events)[0].event.key, KeyCode::F1);
  EXPECT_EQ((*events)[0].line, 4);
  auto empty = ParseInputScript("", "s", &error);
  // Empty input is a success with no events, distinct from the empty optional that reports an
  // error.
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

TEST(InputScript, EveryTruncationParsesOrNamesTheCutLine) {
  const std::string good = ReadFixture();
  for (size_t len = 0; len <= good.size(); ++len) {
    std::string cut = good.substr(0, len);
    // The cut line is one past the number of newlines. A cut just after a newline leaves an empty
    // last line, which is no error.
    int lastLine = 1 + static_cast<int>(std::count(cut.begin(), cut.end(), '\n'));
    std::string error;
    auto events = ParseInputScript(cut, "cut", &error);
    if (events) {
      // Only the count is checked, since a shortened number can still be valid: 1200 cut to 120
      // parses with another value.
      EXPECT_LE(events->size(), 8u);
      continue;
    }
    // Only the line that was cut can be broken.
    EXPECT_EQ(error, error.substr(0, error.find('\n'))) << "one bad line at length " << len << ": " << error;
    // Searching backwards from position 0 makes this a prefix test.
    EXPECT_EQ(error.rfind("cut:" + std::to_string(lastLine) + ": ", 0), 0u) << "length " << len << ": " << error;
  }
}

TEST(InputScript, LoadingAMissingFileSaysWhich) {
  std::string error;
  EXPECT_EQ(engine::input::LoadInputScript("/nonexistent/replay.script", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/replay.script"), std::string::npos) << error;
  auto source = engine::input::LoadInputScript(kFixture, &error);
  ASSERT_NE(source, nullptr) << error;
  // Nothing has been taken from the new source yet, so its events are all still to come.
  EXPECT_FALSE(source->Finished());
}

TEST(KeyNames, RoundTripAndAcceptCommonSpellings) {
  // Several spellings may lead to one key, but each key has one canonical name: "esc" parses to
  // Escape, which is written back as "escape".
  struct Case {
    const char* name;
    KeyCode key;
    const char* canonical;
  } cases[] = {
      {"space", KeyCode::Space, "space"}, {"SPACE", KeyCode::Space, "space"}, {"esc", KeyCode::Escape, "escape"},
      {"Escape", KeyCode::Escape, "escape"}, {"enter", KeyCode::Return, "return"}, {"e", KeyCode::E, "e"},
      {"T", KeyCode::T, "t"}, {"z", KeyCode::Z, "z"}, {"0", KeyCode::Alpha0, "0"}, {"9", KeyCode::Alpha9, "9"},
      {"f1", KeyCode::F1, "f1"}, {"F12", KeyCode::F12, "f12"}, {"left", KeyCode::LeftArrow, "left"},
  };
  for (const auto& c : cases) {
    auto key = engine::input::KeyCodeFromName(c.name);
    ASSERT_TRUE(key) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
    EXPECT_EQ(engine::input::KeyCodeName(c.key), c.canonical) << c.name;
  }
  // Names are matched whole and not trimmed. "none" is rejected here although KeyCodeName returns
  // it, so that one name does not round-trip.
  for (const char* bad : {"", "f13", "ee", "none", " space"}) EXPECT_FALSE(engine::input::KeyCodeFromName(bad)) << bad;
  EXPECT_EQ(engine::input::KeyCodeName(KeyCode::None), "none");
  // A code outside the known keys gets the same name as None.
  EXPECT_EQ(engine::input::KeyCodeName(static_cast<KeyCode>(5000)), "none");
}

}  // namespace
