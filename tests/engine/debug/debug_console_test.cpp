// The console service: lines run operations and set properties, bad lines are refused with what
// was wrong and what exists, a throwing entry is reported and logged, and the service is the
// engine's own.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/debug/debug_console.h"
#include "tests/support/log_capture.h"

namespace {

// What the entries did, kept outside the options object so the test can read it.
struct Effects {
  int gifts = 0;
  int resets = 0;
  float distance = 10;
  int32_t lives = 3;
};

// Holds only a reference to the Effects, which must therefore outlive this object. The console
// takes ownership of the options, so the test keeps the Effects to see what ran.
class SampleOptions : public engine::ConsoleOptions {
 public:
  explicit SampleOptions(Effects& effects) : fx_(effects) {}
  void Describe(engine::DebugOptionList& list) override {
    list.AddOperation("Utilities", "Reset", [this] { ++fx_.resets; });
    // MONEY is given for two entries but forms one category. Categories and their options are
    // later reported in the order they are added here, so the expected texts below depend on this
    // order.
    list.AddOperation("MONEY", "ADD_1K", [this] { fx_.gifts += 1000; });
    list.AddOperation("MONEY", "ADD_10K", [this] { fx_.gifts += 10000; });
    list.AddFloat("CAM DISTANCE", "PlayCamDistance", [this] { return fx_.distance; }, [this](float v) { fx_.distance = v; });
    list.AddInt("LIVES", "Lives", [this] { return fx_.lives; }, [this](int32_t v) { fx_.lives = v; });
    list.AddOperation("BROKEN", "Throws", [] { throw std::runtime_error("no money display in the scene"); });
  }

 private:
  Effects& fx_;
};

class DebugConsoleTest : public ::testing::Test {
 protected:
  DebugConsoleTest() {
    engine::EngineConfig cfg;
    cfg.virtualClock = true;
    cfg.usePreferences = false;
    engine_ = std::make_unique<engine::Engine>(cfg);
    console_ = &engine::DebugConsole::Install(*engine_);
    console_->SetOptions(std::make_unique<SampleOptions>(fx_));
  }
  // Members are destroyed in reverse order, so the engine goes before the effects its options
  // refer to and before the log capture. Moving engine_ above them would break that.
  bolt_test::LogCapture log_;
  Effects fx_;
  std::unique_ptr<engine::Engine> engine_;
  // Not owned: it points at the console Install returned for engine_ and is usable only while that
  // engine lives.
  engine::DebugConsole* console_ = nullptr;
};

TEST_F(DebugConsoleTest, GoodLinesRunOperationsAndSetProperties) {
  struct Case {
    const char* line;
    const char* says;
  };
  // The lines run in order against one set of effects, so the totals checked at the end are
  // cumulative. Spaces around the line, the slash and the equals sign are dropped, and the reply
  // shows the parsed value rather than the typed text: "+2e1" comes back as 20. The two LIVES
  // lines are the exact ends of the int32_t range.
  const Case cases[] = {
      {"MONEY/ADD_10K", "MONEY/ADD_10K done"},
      {"  MONEY / ADD_1K  ", "MONEY/ADD_1K done"},
      {"Utilities/Reset", "Utilities/Reset done"},
      {"CAM DISTANCE/PlayCamDistance=16.5", "CAM DISTANCE/PlayCamDistance = 16.5"},
      {"CAM DISTANCE/PlayCamDistance = -0.25", "CAM DISTANCE/PlayCamDistance = -0.25"},
      {"CAM DISTANCE/PlayCamDistance=+2e1", "CAM DISTANCE/PlayCamDistance = 20"},
      {"LIVES/Lives=2147483647", "LIVES/Lives = 2147483647"},
      {"LIVES/Lives=-2147483648", "LIVES/Lives = -2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Check must accept the line without running it. If it ran operations too, gifts would end at
    // 22000 instead of 10000 + 1000 = 11000, and resets at 2 instead of 1.
    EXPECT_TRUE(console_->Check(c.line)) << console_->Check(c.line).message;
    const engine::ConsoleResult r = console_->Apply(c.line);
    EXPECT_TRUE(r) << r.message;
    EXPECT_EQ(r.message, c.says);
  }
  EXPECT_EQ(fx_.gifts, 11000);
  EXPECT_EQ(fx_.resets, 1);
  EXPECT_FLOAT_EQ(fx_.distance, 20);
  EXPECT_EQ(fx_.lives, -2147483648);
  // Read replies with the bare value, without the "CATEGORY/OPTION = " part that Apply puts before
  // it.
  EXPECT_EQ(console_->Read(*console_->Options().Find("CAM DISTANCE", "PlayCamDistance")).message, "20");
}

TEST_F(DebugConsoleTest, BadLinesAreRefusedNamingTheFaultAndWhatExists) {
  struct Case {
    const char* line;
    std::vector<const char*> says;
  };
  // The cases go from the line's shape to the names and then to the value. Names are matched by
  // case, so "money" is unknown. An equals sign counts as giving a value even with nothing after
  // it, which is why "MONEY/ADD_1K=" is refused. A number must use up the whole text and fit its
  // type: 1e39 is above the largest float, about 3.4e38, and 2147483648 is one more than int32_t
  // holds.
  const Case cases[] = {
      {"", {"empty debug line", "CATEGORY/OPTION=VALUE"}},
      {"   ", {"empty debug line"}},
      {"ADD_10K", {"'ADD_10K' names no option", "categories: Utilities, MONEY, CAM DISTANCE, LIVES, BROKEN"}},
      {"CASH/ADD_10K", {"unknown category 'CASH'", "categories: Utilities, MONEY, CAM DISTANCE"}},
      {"money/ADD_10K", {"unknown category 'money'"}},
      {"MONEY/ADD_5K", {"unknown option 'ADD_5K' in category 'MONEY'", "it has: ADD_1K, ADD_10K"}},
      {"MONEY/", {"unknown option '' in category 'MONEY'"}},
      {"MONEY/ADD_1K=5", {"'MONEY/ADD_1K' is an operation and takes no value (given '5')"}},
      {"MONEY/ADD_1K=", {"is an operation and takes no value"}},
      {"CAM DISTANCE/PlayCamDistance", {"needs a value", "CAM DISTANCE/PlayCamDistance=NUMBER"}},
      {"CAM DISTANCE/PlayCamDistance=", {"needs a value"}},
      {"CAM DISTANCE/PlayCamDistance=far", {"takes a finite number, not 'far'"}},
      {"CAM DISTANCE/PlayCamDistance=16m", {"not '16m'"}},
      {"CAM DISTANCE/PlayCamDistance=1,5", {"not '1,5'"}},
      {"CAM DISTANCE/PlayCamDistance=nan", {"not 'nan'"}},
      {"CAM DISTANCE/PlayCamDistance=inf", {"not 'inf'"}},
      {"CAM DISTANCE/PlayCamDistance=1e39", {"not '1e39'"}},
      {"LIVES/Lives=2.5", {"takes a whole number", "not '2.5'"}},
      {"LIVES/Lives=2147483648", {"not '2147483648'"}},
      {"LIVES/Lives=--1", {"not '--1'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const engine::ConsoleResult checked = console_->Check(c.line);
    const engine::ConsoleResult r = console_->Apply(c.line);
    EXPECT_FALSE(checked);
    EXPECT_FALSE(r);
    // Both paths must give the same text, so a caller can use Check to learn what Apply would
    // refuse.
    EXPECT_EQ(checked.message, r.message);
    for (const char* part : c.says) EXPECT_NE(r.message.find(part), std::string::npos) << r.message;
  }
  // Nothing ran and nothing changed.
  EXPECT_EQ(fx_.gifts, 0);
  // 10 and 3 are the starting values in Effects, so a setter called with a refused value would
  // show here.
  EXPECT_FLOAT_EQ(fx_.distance, 10);
  EXPECT_EQ(fx_.lives, 3);
}

// The exception must not leave Apply: its text becomes part of a failed result and also reaches
// the log. The next line then runs as usual, taking gifts from 0 to 1000.
TEST_F(DebugConsoleTest, AThrowingEntryIsReportedAndLoggedAndTheConsoleGoesOn) {
  const engine::ConsoleResult r = console_->Apply("BROKEN/Throws");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.message, "BROKEN/Throws failed: no money display in the scene");
  EXPECT_TRUE(log_.Contains("no money display in the scene"));
  EXPECT_TRUE(console_->Apply("MONEY/ADD_1K"));
  EXPECT_EQ(fx_.gifts, 1000);
}

TEST_F(DebugConsoleTest, TheEnginesConsoleIsReachedFromItAndShowsOneOptionsObject) {
  EXPECT_EQ(engine::DebugConsole::Current(), console_);
  // A second Install on the same engine returns the existing console, so the options set by the
  // fixture are still there for the next check.
  EXPECT_EQ(&engine::DebugConsole::Install(*engine_), console_);
  EXPECT_EQ(console_->Options().Categories(), (std::vector<std::string>{"Utilities", "MONEY", "CAM DISTANCE", "LIVES", "BROKEN"}));
  // Another options object replaces the first; without one every line is refused.
  console_->SetOptions(nullptr);
  EXPECT_TRUE(console_->Options().Empty());
  // This line was valid under the earlier options. It now fails at the category lookup, and gifts
  // staying at 0 shows that the replaced object's operation is no longer reached.
  const engine::ConsoleResult r = console_->Apply("MONEY/ADD_1K");
  EXPECT_FALSE(r);
  EXPECT_NE(r.message.find("categories: none"), std::string::npos) << r.message;
  EXPECT_EQ(fx_.gifts, 0);
}

TEST_F(DebugConsoleTest, WithoutAnOverlayTheWindowHooksDoNothing) {
  // Only its address is used, as an opaque event pointer; the overlay below never looks at it.
  int event = 0;
  EXPECT_FALSE(engine::DebugConsole::OverlayTakesEvent(&event));
  engine::DebugConsole::DrawOverlay();

  struct Overlay : engine::ConsoleOverlay {
    int events = 0, draws = 0;
    // Takes the first event and declines the second, so the two calls below show that both answers
    // are passed on unchanged.
    bool OnWindowEvent(const void*) override { return ++events == 1; }
    void DrawOverFrame() override {
      ++draws;
      throw std::runtime_error("draw failed");
    }
  } overlay;
  // The console is given a reference to a local object, and the engine outlives the test body, so
  // the overlay has to be detached before this function ends.
  console_->AttachOverlay(overlay);
  EXPECT_TRUE(engine::DebugConsole::OverlayTakesEvent(&event));
  EXPECT_FALSE(engine::DebugConsole::OverlayTakesEvent(&event));
  engine::DebugConsole::DrawOverlay();  // the throw stays inside
  EXPECT_EQ(overlay.draws, 1);
  EXPECT_TRUE(log_.Contains("draw failed"));
  console_->DetachOverlay(overlay);
  EXPECT_FALSE(engine::DebugConsole::OverlayTakesEvent(&event));
  // Still 2 after three calls with the overlay known to the test: the last one came after the
  // detach and did not reach it.
  EXPECT_EQ(overlay.events, 2);
}

}  // namespace
